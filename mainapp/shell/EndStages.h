#pragma once
// The stages of the program's end, announced for a test that sends signals
// at each of them. Off unless VELORIX_END_STAGES is set when the program
// starts; then each stage writes the line "end stage: <name>" to the
// standard error and waits, up to a minute, for a line on the standard
// input before the end goes on. Nothing else in the program depends on it.

class EndStages {
public:
    // Reads the environment and, when the stages are on, has the last one
    // ("exit", once every object of the program is gone) announced when the
    // process exits. main calls it first.
    static void install();
    // Announces `stage` and waits for the go-ahead; nothing when off.
    static void reach(const char *stage);
};
