/*
 * Reads the version stored by an earlier run and fills the labels with the application's name,
 * version and release date. The destructor writes the running version back only when the checkbox
 * was ticked. The stored value is read once in the constructor, so getLastSavedAppVersion reports
 * what was there before this dialog writes anything.
 */
#include "shell/ViewWhatsNewDialog.h"

#include <QSettings>

#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"
#include "shell/App.h"
#include "ui_ViewWhatsNewDialog.h"

namespace {
const char *const kLastSavedAppVersionKey = "lastSavedAppVersion";
}

ViewWhatsNewDialog::ViewWhatsNewDialog(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::ViewWhatsNewDialog>())
{
    {
        vx::ProgramSettings settings(vx::kOrganisation, kSettingsApplication);
        // An empty string stands for no stored version.
        m_lastSavedAppVersion = settings.value(kLastSavedAppVersionKey, QString()).toString();
        settings.sync();
    }
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // This must come after the line above, which replaces every flag at once.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    setWindowTitle(App::getApplicationName() + " - " + tr("Whats New"));
    ui->label_app_name->setText(App::getApplicationNameAndYear());
    ui->label_version->setText(App::getVersion());
    ui->label_version->setAlignment(Qt::AlignCenter);
    ui->label_release_date->setText(tr("Release date") + ": " + App::getReleaseDate());
    ui->label_release_date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

ViewWhatsNewDialog::~ViewWhatsNewDialog()
{
    vx::ProgramSettings settings(vx::kOrganisation, kSettingsApplication);
    // When the box is unticked, the stored value stays as it was.
    if (m_doNotShowAgain)
        settings.setValue(kLastSavedAppVersionKey, App::getVersion());
    settings.sync();
}

QString ViewWhatsNewDialog::getLastSavedAppVersion() const { return m_lastSavedAppVersion; }

void ViewWhatsNewDialog::on_pushButton_ok_clicked() { close(); }

void ViewWhatsNewDialog::on_checkBox_do_not_show_msg_again_toggled(bool checked) { m_doNotShowAgain = checked; }
