#pragma once
// The stages of the program's end, named for a test that follows them (one
// that sends a further signal exactly at a stage). The program itself
// observes nothing: only a test's own build of it sets an observer.

class EndStages {
public:
    using Observer = void (*)(const char *stage);
    static void setObserver(Observer observer);
    // Tells the observer, if any, that the end has reached `stage`.
    static void reach(const char *stage);
};
