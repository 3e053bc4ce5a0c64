/*
 * Keeps at most one gantry window open, deletes it once it reports closing, and settles each close
 * request: it is accepted outright while the owner closes the portal window itself, otherwise the
 * user is asked.
 */
#include "modules/portal/ControllerAreaScanPortal.h"

// The gantry window: opened and closed for the owning module, which decides
// whether a close request is asked or simply accepted.

#include "drawing/UserDialogs.h"
#include "modules/portal/PortalWindowOwner.h"
#include "modules/portal/ViewAreaScanPortal.h"

PortalWindowOwner *ControllerAreaScanPortal::getControllerArucoMarkerIS() const { return m_owner; }

void ControllerAreaScanPortal::showViewASP()
{
    if (m_window)
        return;
    // Clearing m_window in handleViewClosed is what lets this open a fresh window later.
    m_window = new ViewAreaScanPortal(this, nullptr);
    m_window->show();
    connect(m_window, &ViewAreaScanPortal::viewClosed, this, &ControllerAreaScanPortal::handleViewClosed);
}

void ControllerAreaScanPortal::closeViewASP()
{
    if (m_window)
        m_window->close();
}

bool ControllerAreaScanPortal::closeViewRequest()
{
    if (m_owner && m_owner->getIsClosingPortalWindow()) {
        m_owner->setOnOffAutomatedPortalWindow(false);
        return true;
    }
    const auto answer = UserDialogs::instance()->question(m_window, tr("Close Module"),
                                                          tr("Are you sure you want to close the module?"),
                                                          QMessageBox::Yes | QMessageBox::No);
    const bool close = answer == QMessageBox::Yes;
    // On No, the owner keeps the portal window marked on.
    if (m_owner)
        m_owner->setOnOffAutomatedPortalWindow(!close);
    return close;
}

void ControllerAreaScanPortal::handleViewClosed()
{
    // Deferred deletion, since the window's own viewClosed signal calls here.
    if (m_window)
        m_window->deleteLater();
    m_window = nullptr;
}
