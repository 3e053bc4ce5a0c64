#pragma once
// The stored layout of a module window: geometry and dock state under the
// window's own settings application, kept only for the program version that
// wrote it; a window last closed on more screens than there are now is
// centred on the primary screen.

class QMainWindow;

namespace vx {

void saveModuleWindowLayout(QMainWindow *window, const char *application);
void restoreModuleWindowLayout(QMainWindow *window, const char *application);

} // namespace vx
