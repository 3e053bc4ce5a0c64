#pragma once
// Dialogs for headless tests: installed for its lifetime in place of the Qt
// ones, it answers from queues the test fills and records every call. An
// empty queue answers like a cancelled dialog (empty name, NoButton,
// Rejected, not ok, invalid colour) and notes the call as unexpected, so
// nothing ever blocks.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "drawing/UserDialogs.h"

class ScriptedUserDialogs : public UserDialogs {
public:
    struct Call {
        QString kind;  // "getOpenFileName", "warning", "exec", ...
        QString title; // caption, box title or the dialog's object name
        QString text;  // filter, box text or prompt label
        QVariantList values = {}; // prompts: start value (number: then minimum, maximum, decimals);
                                  // file choosers: the start folder or name
    };

    ScriptedUserDialogs() : m_previous(UserDialogs::install(this)) {}
    ~ScriptedUserDialogs() override { UserDialogs::install(m_previous); }

    // Answers, taken from the front.
    QStringList fileNames;             // open, save and directory choosers
    QList<QStringList> fileNameLists;  // getOpenFileNames
    QString selectedFilter;            // written back when not empty
    QList<QMessageBox::StandardButton> buttons;
    // Each runs one dialog passed to exec (the dialog is not shown) and
    // returns its result.
    QList<std::function<int(QDialog *)>> dialogScripts;
    // Accepted numbers and chosen colours; an invalid colour answers Cancel.
    QList<double> doubles;
    QList<QColor> colors;

    QList<Call> calls;
    QStringList unexpected;

    QString getOpenFileName(QWidget *, const QString &caption, const QString &dir, const QString &filter,
                            QString *chosenFilter) override
    {
        return nextName("getOpenFileName", caption, dir, filter, chosenFilter);
    }
    QStringList getOpenFileNames(QWidget *, const QString &caption, const QString &, const QString &filter,
                                 QString *chosenFilter) override
    {
        calls.append({"getOpenFileNames", caption, filter});
        writeFilter(chosenFilter);
        if (fileNameLists.isEmpty()) {
            unexpected.append("getOpenFileNames: " + caption);
            return {};
        }
        return fileNameLists.takeFirst();
    }
    QString getSaveFileName(QWidget *, const QString &caption, const QString &dir, const QString &filter,
                            QString *chosenFilter) override
    {
        return nextName("getSaveFileName", caption, dir, filter, chosenFilter);
    }
    QString getExistingDirectory(QWidget *, const QString &caption, const QString &dir) override
    {
        return nextName("getExistingDirectory", caption, dir, QString(), nullptr);
    }

    QMessageBox::StandardButton information(QWidget *, const QString &title, const QString &text,
                                            QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return nextButton("information", title, text);
    }
    QMessageBox::StandardButton warning(QWidget *, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return nextButton("warning", title, text);
    }
    QMessageBox::StandardButton question(QWidget *, const QString &title, const QString &text,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return nextButton("question", title, text);
    }
    QMessageBox::StandardButton critical(QWidget *, const QString &title, const QString &text,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return nextButton("critical", title, text);
    }

    double getDouble(QWidget *, const QString &title, const QString &label, double value, double minValue,
                     double maxValue, int decimals, bool *ok) override
    {
        calls.append({"getDouble", title, label, {value, minValue, maxValue, decimals}});
        const bool accepted = !doubles.isEmpty();
        if (!accepted)
            unexpected.append("getDouble: " + title);
        if (ok)
            *ok = accepted;
        return accepted ? doubles.takeFirst() : value;
    }
    QColor getColor(const QColor &initial, QWidget *, const QString &title, QColorDialog::ColorDialogOptions) override
    {
        calls.append({"getColor", title, QString(), {initial}});
        if (colors.isEmpty()) {
            unexpected.append("getColor: " + title);
            return QColor();
        }
        return colors.takeFirst();
    }

    int exec(QDialog *dialog) override
    {
        calls.append({"exec", dialog ? dialog->objectName() : QString(), QString()});
        if (dialogScripts.isEmpty()) {
            unexpected.append("exec: " + (dialog ? dialog->objectName() : QString()));
            return QDialog::Rejected;
        }
        return dialogScripts.takeFirst()(dialog);
    }

    int count(const QString &kind) const
    {
        int n = 0;
        for (const Call &call : calls)
            n += call.kind == kind;
        return n;
    }

private:
    void writeFilter(QString *chosenFilter) const
    {
        if (chosenFilter && !selectedFilter.isEmpty())
            *chosenFilter = selectedFilter;
    }
    QString nextName(const QString &kind, const QString &caption, const QString &dir, const QString &filter,
                     QString *chosenFilter)
    {
        calls.append({kind, caption, filter, {dir}});
        writeFilter(chosenFilter);
        if (fileNames.isEmpty()) {
            unexpected.append(kind + ": " + caption);
            return {};
        }
        return fileNames.takeFirst();
    }
    QMessageBox::StandardButton nextButton(const QString &kind, const QString &title, const QString &text)
    {
        calls.append({kind, title, text});
        if (buttons.isEmpty()) {
            unexpected.append(kind + ": " + text);
            return QMessageBox::NoButton;
        }
        return buttons.takeFirst();
    }

    UserDialogs *m_previous;
};
