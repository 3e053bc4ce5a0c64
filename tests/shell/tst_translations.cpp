// The German interface as installed: every text of every form and every
// tr() text of the program has a finished German translation in vx_de.ts
// and in the compiled vx_de.qm, keeping the placeholders and the one
// shortcut mark of its source; Qt's own catalogue comes with the files it
// loads, so Qt's buttons speak German and their shortcuts work.
#include <QDirIterator>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QXmlStreamReader>

#include "BuildPaths.h"
#include "TestMain.h"
#include "drawing/QtUserDialogs.h"
#include "shell/App.h"

namespace {
const QString kSourceDir = vxpaths::mainappSourceDir();
const QString kTranslationsDir = vxpaths::binDir() + "/translations";

struct Message {
    QString context;
    QString source;
    QString comment;
    bool numerus = false;
    bool finished = false;
    QStringList translations; // one entry, or one per plural form
};

QList<Message> readTs(const QString &path)
{
    QList<Message> result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            message = Message();
            message.context = context;
            message.numerus = xml.attributes().value("numerus") == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            message.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            const QStringRef type = xml.attributes().value("type");
            message.finished = type.isEmpty();
            if (message.numerus) {
                while (xml.readNextStartElement())
                    message.translations << xml.readElementText();
            } else {
                message.translations << xml.readElementText();
            }
            result << message;
        }
    }
    return result;
}

// What a translation must keep of its source: the placeholders, the
// shortcut marks (not "&&" nor entities of rich text), and blanks and
// line breaks at either end, where texts are glued together in code.
QString marks(const QString &text)
{
    QString plain = text;
    plain.remove(QRegularExpression("&([a-zA-Z]+|#[0-9]+);|&&"));
    QStringList placeholders;
    QRegularExpressionMatchIterator it = QRegularExpression("%(\\d+|n)").globalMatch(plain);
    while (it.hasNext())
        placeholders << it.next().captured();
    placeholders.sort();
    const auto edge = [](QChar c) { return c == ' ' ? QString("blank") : c == '\n' ? QString("newline") : QString(); };
    return QString("placeholders %1, %2 shortcut mark(s), starts %3, ends %4")
        .arg(placeholders.join(' '))
        .arg(plain.count('&'))
        .arg(plain.isEmpty() ? QString() : edge(plain.front()))
        .arg(plain.isEmpty() ? QString() : edge(plain.back()));
}

QString describe(const Message &m) { return m.context + " \"" + QString(m.source).replace('\n', "\\n") + "\""; }

// Translations looked up as the running program does.
QStringList lookUp(const QTranslator &translator, const Message &m)
{
    const QByteArray context = m.context.toUtf8();
    const QByteArray source = m.source.toUtf8();
    const QByteArray comment = m.comment.toUtf8();
    if (!m.numerus)
        return {translator.translate(context, source, comment.isEmpty() ? nullptr : comment.constData())};
    QStringList result;
    for (int n : {1, 2})
        result << translator.translate(context, source, comment.isEmpty() ? nullptr : comment.constData(), n);
    return result;
}

QString failures(const QStringList &list)
{
    return QString("%1 text(s):\n  %2").arg(list.size()).arg(list.mid(0, 25).join("\n  "));
}
} // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
    void initTestCase();
    void cleanupTestCase();

    void catalogueFinished_data();
    void catalogueFinished();
    void formTextsTranslated_data();
    void formTextsTranslated();
    void everyProgramTextTranslated();
    void qtButtonsInGerman();

private:
    QTranslator m_german;
    QString m_previousLanguage;
};

void TestTranslations::initTestCase()
{
    QVERIFY2(m_german.load(kTranslationsDir + "/vx_de.qm"), qPrintable(kTranslationsDir));
    m_previousLanguage = App::instance()->getCurrentLanguageLocale();
}

void TestTranslations::cleanupTestCase()
{
    App::setApplicationDirPath(QString());
    App::instance()->setLanguage(m_previousLanguage);
}

void TestTranslations::catalogueFinished_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("translated");
    QTest::newRow("German") << "vx_de.ts" << true;
    // English is the source language: its catalogue only has to hold every text.
    QTest::newRow("English") << "vx_en.ts" << false;
}

void TestTranslations::catalogueFinished()
{
    QFETCH(QString, file);
    QFETCH(bool, translated);
    const QList<Message> messages = readTs(kSourceDir + "/resources/translations/" + file);
    QVERIFY(!messages.isEmpty());
    QStringList wrong;
    for (const Message &m : messages) {
        if (!translated)
            continue;
        if (!m.finished)
            wrong << describe(m) + ": unfinished";
        for (const QString &t : m.translations)
            if (t.trimmed().isEmpty())
                wrong << describe(m) + ": empty";
            else if (marks(t) != marks(m.source))
                wrong << describe(m) + ": \"" + t + "\" has " + marks(t) + " where the source has " + marks(m.source);
        if (m.numerus && m.translations.size() != 2)
            wrong << describe(m) + ": German needs two plural forms";
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(failures(wrong)));

    // Both catalogues hold the same texts.
    QSet<QString> here;
    for (const Message &m : messages)
        here << m.context + '\x1f' + m.source + '\x1f' + m.comment;
    QSet<QString> german;
    for (const Message &m : readTs(kSourceDir + "/resources/translations/vx_de.ts"))
        german << m.context + '\x1f' + m.source + '\x1f' + m.comment;
    QCOMPARE(here, german);
}

void TestTranslations::formTextsTranslated_data()
{
    QTest::addColumn<QString>("form");
    QDirIterator it(kSourceDir, {"*.ui"}, QDir::Files, QDirIterator::Subdirectories);
    QStringList forms;
    while (it.hasNext())
        forms << it.next();
    forms.sort();
    QVERIFY(!forms.isEmpty());
    for (const QString &form : forms)
        QTest::newRow(qPrintable(QDir(kSourceDir).relativeFilePath(form))) << form;
}

// Every text a form shows (a <string> not marked notr) is translated in the
// installed catalogue, in the form's own context.
void TestTranslations::formTextsTranslated()
{
    QFETCH(QString, form);
    QFile file(form);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString context;
    QStringList missing;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("class") && context.isEmpty()) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("string")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const bool notr = attributes.value("notr") == QLatin1String("true");
            Message m;
            m.context = context;
            m.comment = attributes.value("comment").toString();
            m.source = xml.readElementText();
            if (notr || m.source.isEmpty())
                continue;
            if (lookUp(m_german, m).first().isEmpty())
                missing << describe(m);
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(!context.isEmpty());
    QVERIFY2(missing.isEmpty(), qPrintable(failures(missing)));
}

// lupdate over the whole program finds no text that the installed German
// catalogue lacks: a new tr() text fails here until it is translated.
void TestTranslations::everyProgramTextTranslated()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString extracted = dir.filePath("extracted_de.ts");
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(vxpaths::lupdateProgram(), {"-silent", "-no-obsolete", "-locations", "none", "-target-language", "de_DE",
                               kSourceDir, "-ts", extracted});
    QVERIFY2(lupdate.waitForFinished(120000), qPrintable(lupdate.errorString()));
    const QString log = QString::fromUtf8(lupdate.readAll());
    QCOMPARE(lupdate.exitCode(), 0);
    // A tr() lupdate cannot place would be lost to every catalogue.
    QVERIFY2(!log.contains("cannot be called without context"), qPrintable(log));

    const QList<Message> found = readTs(extracted);
    QVERIFY(!found.isEmpty());
    QStringList missing;
    for (const Message &m : found)
        for (const QString &t : lookUp(m_german, m))
            if (t.isEmpty()) {
                missing << describe(m);
                break;
            }
    QVERIFY2(missing.isEmpty(), qPrintable(failures(missing)));
}

// The exit question through Qt's real message box, in German: Qt's catalogue
// qt_de.qm only names qtbase_de.qm and its siblings, so they must be installed too.
void TestTranslations::qtButtonsInGerman()
{
    App::setApplicationDirPath(vxpaths::binDir());
    App::instance()->setLanguage("de");

    QStringList buttons;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        QAbstractButton *yes = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            buttons << button->text();
            if (QKeySequence::mnemonic(button->text()) == QKeySequence(Qt::ALT + Qt::Key_J))
                yes = button;
        }
        // Alt+J is the shortcut of the button that answers yes.
        if (yes)
            yes->click();
        else
            box->reject();
    });
    QtUserDialogs dialogs;
    const QMessageBox::StandardButton answer = dialogs.question(
        nullptr, App::getApplicationName() + " - " + QCoreApplication::translate("ViewMainWindow", "Exit"),
        QCoreApplication::translate("ViewMainWindow", "Are you sure you want to exit?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    buttons.sort();
    QCOMPARE(buttons, QStringList({"&Ja", "&Nein"}));
    QCOMPARE(answer, QMessageBox::Yes);
    QCOMPARE(QCoreApplication::translate("ViewMainWindow", "Are you sure you want to exit?"),
             QString("Möchten Sie das Programm wirklich beenden?"));
}

VX_REGISTER_TEST(TestTranslations)
#include "tst_translations.moc"
