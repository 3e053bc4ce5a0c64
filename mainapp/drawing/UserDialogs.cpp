/*
 * Hands out the dialogs in force: the installed implementation when one is set, else one
 * QtUserDialogs made on first use.
 */
#include "drawing/UserDialogs.h"

#include "drawing/QtUserDialogs.h"

namespace {
// GUI thread only, like every dialog.
UserDialogs *g_installed = nullptr;
} // namespace

UserDialogs *UserDialogs::instance()
{
    static QtUserDialogs qtDialogs;
    return g_installed ? g_installed : &qtDialogs;
}

UserDialogs *UserDialogs::install(UserDialogs *dialogs)
{
    UserDialogs *previous = g_installed;
    g_installed = dialogs;
    return previous;
}
