#pragma once
// The one door to modal dialogs and message boxes: file choosers (with the
// chosen filter), information/warning/question/critical boxes, the number
// and colour prompts and the exec of our own dialogs. Code calls UserDialogs::instance() instead of the
// static QFileDialog/QMessageBox functions or QDialog::exec, so tests can
// install a scripted implementation and run headless. Knows nothing of what
// the dialogs are for; the Qt implementation is QtUserDialogs.

#include <QColor>
#include <QColorDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // The installed implementation, else the Qt one.
    static UserDialogs *instance();
    // Puts dialogs in force (not owned; null restores the Qt one) and
    // returns the one that was in force, for the caller to restore.
    static UserDialogs *install(UserDialogs *dialogs);

    // File choosers return an empty name (list) when cancelled. When
    // selectedFilter is given, it proposes a filter and receives the chosen one.
    virtual QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter, QString *selectedFilter = nullptr) = 0;
    virtual QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                         const QString &filter, QString *selectedFilter = nullptr) = 0;
    virtual QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter, QString *selectedFilter = nullptr) = 0;
    virtual QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir) = 0;

    // Message boxes return the button pressed (NoButton or Escape's button when closed).
    virtual QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) = 0;
    virtual QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) = 0;
    virtual QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                                 QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) = 0;
    virtual QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) = 0;

    // Number prompt; *ok (when given) tells whether the user accepted. A
    // cancelled prompt returns the start value.
    virtual double getDouble(QWidget *parent, const QString &title, const QString &label, double value,
                             double minValue, double maxValue, int decimals, bool *ok) = 0;
    // Colour prompt; the invalid QColor when cancelled.
    virtual QColor getColor(const QColor &initial, QWidget *parent, const QString &title,
                            QColorDialog::ColorDialogOptions options = QColorDialog::ColorDialogOptions()) = 0;

    // Runs one of our dialogs modally; returns its QDialog::DialogCode result.
    virtual int exec(QDialog *dialog) = 0;
};
