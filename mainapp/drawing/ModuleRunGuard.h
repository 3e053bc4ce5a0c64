#pragma once
// Marks a module's long run as in progress for the life of one object. A run
// that lets the event loop run (pumpEvents) can meet its own window's slots:
// closing the window, editing the picture list or starting a second run.
// Those ask isRunning() of the module's flag and refuse, so nothing the run
// uses is freed or changed under it. GUI thread only; knows nothing of what
// the run does.

class ModuleRunGuard {
public:
    // Takes the flag when it is free; acquired() tells whether it was.
    explicit ModuleRunGuard(bool &runningFlag);
    ~ModuleRunGuard();
    ModuleRunGuard(const ModuleRunGuard &) = delete;
    ModuleRunGuard &operator=(const ModuleRunGuard &) = delete;

    // False when another run held the flag already: this one must not start.
    bool acquired() const;

private:
    bool &m_flag;
    bool m_acquired;
};
