#include "shell/ViewAboutVX.h"

#include <QApplication>
#include <QLayout>

#include "shell/App.h"
#include "ui_ViewAboutVX.h"

// The dialogs' icons live in a static library: register them before the
// form is built. (Outside any namespace, as Q_INIT_RESOURCE requires.)
static void initShellDialogResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(dialogs);
        return true;
    }();
    Q_UNUSED(done)
}

ViewAboutVX::ViewAboutVX(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::ViewAboutVX>())
{
    initShellDialogResources();
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    setWindowTitle(tr("About") + " " + App::getApplicationNameAndYear());
    ui->label_AppNameAndVersion->setText(App::getApplicationNameAndYear() + "\n" + App::getVersion() + "\n" +
                                         tr("Release date") + ": " + App::getReleaseDate());
    // The window is as wide as its first row needs; a longer translation of
    // the disclaimer may then need more height than the form's to show whole.
    ensurePolished();
    const int shownWidth = qMax(width(), minimumSizeHint().width());
    if (layout() && layout()->hasHeightForWidth())
        resize(width(), qMax(height(), layout()->totalHeightForWidth(shownWidth)));
}

ViewAboutVX::~ViewAboutVX() = default;

// Closes on the press already, not only on a full click.
void ViewAboutVX::on_pushButton_pressed() { close(); }

void ViewAboutVX::on_aboutQtPushButton_clicked() { QApplication::aboutQt(); }
