/*
 * Each method passes its arguments unchanged to the matching static function of QFileDialog,
 * QMessageBox, QInputDialog or QColorDialog and returns what that function returns. The only
 * method with any logic of its own is exec, which checks for a null dialog.
 */
#include "drawing/QtUserDialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>

QString QtUserDialogs::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                       const QString &filter, QString *selectedFilter)
{
    // An empty string when the user cancels; the chosen filter is written back through
    // selectedFilter when it is not null.
    return QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter);
}

QStringList QtUserDialogs::getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                            const QString &filter, QString *selectedFilter)
{
    // An empty list when the user cancels.
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter, selectedFilter);
}

QString QtUserDialogs::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                       const QString &filter, QString *selectedFilter)
{
    // Returns the name as typed or chosen; nothing is checked or created here.
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter);
}

QString QtUserDialogs::getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    // Qt's default options apply, so only folders are shown.
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

QMessageBox::StandardButton QtUserDialogs::information(QWidget *parent, const QString &title, const QString &text,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton)
{
    // Returns the button the user pressed, one of `buttons`.
    return QMessageBox::information(parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton QtUserDialogs::warning(QWidget *parent, const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::warning(parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton QtUserDialogs::question(QWidget *parent, const QString &title, const QString &text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    // The caller reads the answer from the returned button; nothing is remembered between calls.
    return QMessageBox::question(parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton QtUserDialogs::critical(QWidget *parent, const QString &title, const QString &text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    // Same forwarding as information, with Qt's critical icon.
    return QMessageBox::critical(parent, title, text, buttons, defaultButton);
}

double QtUserDialogs::getDouble(QWidget *parent, const QString &title, const QString &label, double value,
                               double minValue, double maxValue, int decimals, bool *ok)
{
    // The value is bounded by minValue and maxValue and shown with `decimals` places; *ok tells
    // whether the user accepted.
    return QInputDialog::getDouble(parent, title, label, value, minValue, maxValue, decimals, ok);
}

QColor QtUserDialogs::getColor(const QColor &initial, QWidget *parent, const QString &title,
                               QColorDialog::ColorDialogOptions options)
{
    // An invalid QColor when the user cancels, which the caller checks with isValid().
    return QColorDialog::getColor(initial, parent, title, options);
}

int QtUserDialogs::exec(QDialog *dialog)
{
    // A null dialog shows nothing and counts as rejected, so callers need no null check of their
    // own.
    return dialog ? dialog->exec() : QDialog::Rejected;
}
