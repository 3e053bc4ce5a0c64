/*
 * The live implementation of the UserDialogs interface: each override forwards to a modal Qt
 * dialog and blocks until the user closes it.
 */
#pragma once
// The dialogs users see: forwards every UserDialogs call to the static
// QFileDialog, QMessageBox, QInputDialog and QColorDialog functions and to
// QDialog::exec. It holds no
// state; tests replace it through UserDialogs::install.

#include "drawing/UserDialogs.h"

// Overrides each UserDialogs method declared below; an object of it can be shared freely because
// the class holds no data.
class QtUserDialogs : public UserDialogs {
public:
    // parent, caption, dir and filter go to Qt as given; selectedFilter may be null.
    QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                            QString *selectedFilter) override;
    QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                                 QString *selectedFilter) override;
    QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                            QString *selectedFilter) override;
    QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir) override;

    // buttons and defaultButton have no defaults here, so every call through this class names
    // them.
    QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton) override;
    QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;
    QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;

    // ok may be null, as Qt's own function allows.
    double getDouble(QWidget *parent, const QString &title, const QString &label, double value, double minValue,
                     double maxValue, int decimals, bool *ok) override;
    QColor getColor(const QColor &initial, QWidget *parent, const QString &title,
                    QColorDialog::ColorDialogOptions options) override;

    // Returns the dialog's result code, or QDialog::Rejected when dialog is null.
    int exec(QDialog *dialog) override;
};
