#pragma once
// What's New: shown at start-up while the running version differs from the
// one stored here. Ticking "Do not show this message till the next update."
// stores the running version when the dialog is destroyed, under its own
// settings application "Velorix-WhatsNew" (the main window's layout version
// lives elsewhere; the two must never be mixed).

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class ViewWhatsNewDialog;
}

class ViewWhatsNewDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char *kSettingsApplication = "Velorix-WhatsNew";

    explicit ViewWhatsNewDialog(QWidget *parent = nullptr);
    ~ViewWhatsNewDialog() override;

    QString getLastSavedAppVersion() const;

private slots:
    void on_pushButton_ok_clicked();
    void on_checkBox_do_not_show_msg_again_toggled(bool checked);

private:
    std::unique_ptr<Ui::ViewWhatsNewDialog> ui;
    bool m_doNotShowAgain = false;
    QString m_lastSavedAppVersion;
};
