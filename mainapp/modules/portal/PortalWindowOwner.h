#pragma once
// What the gantry controller asks of the module that created it (the marker
// stitching controller): whether the owner itself is closing the gantry
// window, and the owner's window switch. Keeps the gantry module free of the
// marker module; without an owner the gantry window simply asks the user.

class PortalWindowOwner {
public:
    virtual ~PortalWindowOwner() = default;
    virtual bool getIsClosingPortalWindow() const = 0;
    virtual void setOnOffAutomatedPortalWindow(bool on) = 0;
};
