// The program reads its settings files with a reader of its own. A damaged
// serialised value (a list claiming a billion entries) ended the program
// inside Qt's reader whichever way the file spelt it; now the one reader
// that decodes the files refuses it, and what the program stores reads and
// writes exactly as with Qt's INI format, both ways.
#include <QColor>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLine>
#include <QPointF>
#include <QRect>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "TestMain.h"
#include "drawing/AppSettings.h"
#include "drawing/ProgramSettings.h"
#include "drawing/SettingsFileCheck.h"
#include "drawing/SettingsReader.h"

class TestSettingsFileCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void hostileFiles_data();
    void hostileFiles();
    void organisationFallbackIsReadTheSameWay();
    void irregularFileIsSetAside_data();
    void irregularFileIsSetAside();
    void readsWhatQtWrites_data();
    void readsWhatQtWrites();
    void writesWhatQtWrites_data();
    void writesWhatQtWrites();
    void handEditedTextReadsAsQtReadsIt_data();
    void handEditedTextReadsAsQtReadsIt();
};

namespace {
// A list (type 9) claiming 0x40180000 entries, as the file spells it.
const QByteArray kBillionList = R"(@Variant(\0\0\0\x9@\x18\0\0))";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QString configFolder() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

QString programFile() { return configFolder() + '/' + vx::kOrganisation + "/Velorix.conf"; }

QString organisationFile() { return configFolder() + '/' + vx::kOrganisation + ".conf"; }

// Every value of every key, as the program would read them.
QVariantMap everything(QSettings &settings)
{
    QVariantMap values;
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

// A copy of the file under a new name: Qt keeps what it read or wrote of a
// file for later settings objects on the same name, whichever their format.
QString freshCopy(const QString &path)
{
    static int copies = 0;
    const QString copy = QString("%1.copy%2.conf").arg(path).arg(++copies);
    return QFile::copy(path, copy) ? copy : QString();
}

// The values Qt's INI reader makes of a file.
QVariantMap readByQt(const QString &path)
{
    QSettings settings(freshCopy(path), QSettings::IniFormat);
    return everything(settings);
}

QVariantMap readByOwnReader(const QByteArray &text)
{
    const vx::SettingsText read = vx::readSettingsText(text);
    QVariantMap values;
    for (auto entry = read.values.cbegin(); entry != read.values.cend(); ++entry)
        values.insert(entry.key(), entry.value());
    return values;
}

// Equal values of the same kind, key by key.
void compareValues(const QVariantMap &actual, const QVariantMap &expected)
{
    QCOMPARE(actual.keys(), expected.keys());
    for (const QString &key : expected.keys()) {
        QCOMPARE(actual[key].userType(), expected[key].userType());
        QCOMPARE(actual[key], expected[key]);
    }
}

void addStoredValueRows()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("int") << "setFilterSpeckle" << QVariant(-42);
    QTest::newRow("uint") << "n" << QVariant(4000000000u);
    QTest::newRow("long long") << "n" << QVariant(Q_INT64_C(-9000000000));
    QTest::newRow("double") << "scale_setScaleFactor" << QVariant(0.1);
    QTest::newRow("tiny double") << "d" << QVariant(1e-300);
    QTest::newRow("float") << "f" << QVariant(250.5f);
    QTest::newRow("bool") << "Blur_Active" << QVariant(true);
    QTest::newRow("path") << "setLastImagePath" << QVariant(QString("/home/anna/Bilder/Teil 1.png"));
    QTest::newRow("empty text") << "t" << QVariant(QString());
    QTest::newRow("blanks around") << "t" << QVariant(QString("  lead and trail "));
    QTest::newRow("comma, semicolon, equals") << "t" << QVariant(QString("a, b; c=d"));
    QTest::newRow("quotes and backslashes") << "t" << QVariant(QString(R"(say "hi" C:\dir\)"));
    QTest::newRow("control characters") << "t" << QVariant(QString("tab\tline\nreturn\r\x01" "a\x7f"));
    QTest::newRow("NUL") << "t" << QVariant(QString::fromUtf8("a\0" "1b", 4));
    QTest::newRow("non-ASCII") << "t" << QVariant(QString::fromUtf8("München € 😀"));
    QTest::newRow("text starting with @") << "t" << QVariant(QString("@Variant(\\0\\0\\0\\x9@\\x18\\0\\0)"));
    QTest::newRow("text starting with @@") << "t" << QVariant(QString("@@x"));
    QTest::newRow("window layout bytes") << "lastViewLayoutGeometry" << QVariant(QByteArray("\x01\xd9\xd0\xcb\0\x03", 6));
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    QTest::newRow("every byte") << "b" << QVariant(all);
    QTest::newRow("no bytes") << "b" << QVariant(QByteArray());
    QTest::newRow("text list") << "l" << QVariant(QStringList{"a", "b c", "", "@x"});
    QTest::newRow("point") << "p" << QVariant(QPoint(-3, 4));
    QTest::newRow("size") << "s" << QVariant(QSize(640, 480));
    QTest::newRow("rect") << "r" << QVariant(QRect(1, 2, 30, 40));
    QTest::newRow("point, fractional") << "p" << QVariant(QPointF(1.5, -2.25));
    QTest::newRow("size, fractional") << "s" << QVariant(QSizeF(1.5, 2.5));
    QTest::newRow("rect, fractional") << "r" << QVariant(QRectF(0.5, 1.5, 2.5, 3.5));
    QTest::newRow("line") << "l" << QVariant(QLine(1, 2, 3, 4));
    QTest::newRow("line, fractional") << "l" << QVariant(QLineF(0.5, 1, 2, 3.5));
    QTest::newRow("colour") << "c" << QVariant(QColor(12, 34, 56, 78));
    QTest::newRow("date") << "d" << QVariant(QDate(2025, 3, 11));
    QTest::newRow("time") << "d" << QVariant(QTime(13, 14, 15, 16));
    QTest::newRow("character") << "c" << QVariant(QChar(0x20ac));
    QTest::newRow("key in a group") << "ImageStitchingSettings/setSaveLog" << QVariant(false);
    QTest::newRow("group named General") << "General/x" << QVariant(1);
    QTest::newRow("array entry") << "rulerSettings/1/ruler" << QVariant(true);
    QTest::newRow("key with odd characters") << "a key%/ü=;[x]" << QVariant(7);
}
} // namespace

void TestSettingsFileCheck::initTestCase()
{
    // The tests write the organisation's settings files.
    QVERIFY2(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"), "run it through ctest, which gives it a settings folder");
}

void TestSettingsFileCheck::cleanup()
{
    QDir(configFolder() + '/' + vx::kOrganisation).removeRecursively();
    QDir config(configFolder());
    const QString organisation = vx::kOrganisation;
    for (const QString &name : config.entryList({organisation + ".conf*"}, QDir::Files | QDir::System | QDir::Hidden))
        config.remove(name);
}

void TestSettingsFileCheck::hostileFiles_data()
{
    QTest::addColumn<QByteArray>("content"); // whole file
    QTest::addColumn<QString>("key");        // the entry dropped

    QTest::newRow("lone CR after a section") << "[General]\rbillionList=" + kBillionList + "\r" << "billionList";
    QTest::newRow("lone CR after a comment")
        << "[ImageStitchingSettings]\n;note\rsetSaveLog=" + kBillionList + "\nsetSaveHPResult=false\n"
        << "ImageStitchingSettings/setSaveLog";
    QTest::newRow("quote open across the line end") << "billionList=\"x\n\", " + kBillionList + "\n" << "billionList";
    QTest::newRow("CRLF") << "[General]\r\nbillionList=" + kBillionList + "\r\n" << "billionList";
    QTest::newRow("list, tab escape") << QByteArray(R"(bad=@Variant(\0\0\0\t\x7f\xff\xff\xff))") << "bad";
    QTest::newRow("list, octal type") << QByteArray(R"(bad=@Variant(\0\0\0\11\x7f\xff\xff\xff))") << "bad";
    QTest::newRow("quoted") << "bad=\"" + kBillionList + "\"" << "bad";
    QTest::newRow("map") << QByteArray(R"(bad=@Variant(\0\0\0\b\x7f\xff\xff\xff))") << "bad";
    QTest::newRow("string list") << QByteArray(R"(bad=@Variant(\0\0\0\v\x7f\xff\xff\xff))") << "bad";
    QTest::newRow("user type") << QByteArray(R"(bad=@Variant(\0\0\0\x7f\0\0\0\x5QList))") << "bad";
    QTest::newRow("second item of a list") << "bad=1, " + kBillionList << "bad";
    QTest::newRow("escaped prefix") << QByteArray(R"(bad=\x40Variant(\0\0\0\x9@\x18\0\0))") << "bad";
    QTest::newRow("octal-escaped prefix") << QByteArray(R"(bad=\100Variant(\0\0\0\x9@\x18\0\0))") << "bad";
    QTest::newRow("continued on the next line") << QByteArray("bad=@Variant(\\0\\0\\0\\x9\\\n@\\x18\\0\\0)\n") << "bad";
    QTest::newRow("continued with a lone CR") << QByteArray("bad=@Variant(\\0\\0\\0\\x9\\\r@\\x18\\0\\0)\r") << "bad";
    QTest::newRow("too short for a type") << QByteArray(R"(bad=@Variant(\0))") << "bad";
    QTest::newRow("point too short") << QByteArray(R"(bad=@Variant(\0\0\0\x19\0\0\0\x1))") << "bad";
    QTest::newRow("byte above 0xff") << QByteArray(R"(bad=@ByteArray(\x100))") << "bad";
}

void TestSettingsFileCheck::hostileFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QVERIFY(QDir().mkpath(configFolder() + '/' + vx::kOrganisation));
    const QByteArray original = "keep=42\n" + content + "\n[Other]\nafter=7\n";
    QVERIFY(write(programFile(), original));

    // The reader alone refuses the entry and keeps its neighbours.
    const vx::SettingsText read = vx::readSettingsText(original);
    QCOMPARE(read.refused.size(), 1);
    QCOMPARE(read.refused.first().key, key);
    QVERIFY(!read.values.contains(key));

    // A settings object reads the file as it is, with the same reader.
    {
        vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
        const QVariantMap values = everything(settings);
        QVERIFY(!values.contains(key));
        QCOMPARE(values.value("keep").toInt(), 42);
        QCOMPARE(values.value("Other/after").toInt(), 7);
    }

    // The start-up check cuts the entry out and keeps the file beside it.
    vx::dropUnsafeSerialisedSettingsOfOrganisation();
    QCOMPARE(readAll(programFile() + ".damaged"), original);
    const QByteArray kept = readAll(programFile());
    QVERIFY(vx::readSettingsText(kept).refused.isEmpty());
    QVERIFY(!readByOwnReader(kept).contains(key));
    QCOMPARE(readByOwnReader(kept).value("keep").toInt(), 42);
    QCOMPARE(readByOwnReader(kept).value("Other/after").toInt(), 7);
}

void TestSettingsFileCheck::organisationFallbackIsReadTheSameWay()
{
    QVERIFY(QDir().mkpath(configFolder()));
    QVERIFY(write(organisationFile(), "[General]\rbillionList=" + kBillionList + "\rshared=5\r"));
    {
        vx::ProgramSettings settings(vx::kOrganisation, "Velorix-WhatsNew");
        QVERIFY(settings.fallbacksEnabled());
        QCOMPARE(settings.value("shared").toInt(), 5);
        QVERIFY(!settings.contains("billionList"));
    }
    vx::dropUnsafeSerialisedSettingsOfOrganisation();
    QVERIFY(QFile::exists(organisationFile() + ".damaged"));
    QCOMPARE(readAll(organisationFile()), QByteArray("[General]\rshared=5\r"));
}

void TestSettingsFileCheck::irregularFileIsSetAside_data()
{
    QTest::addColumn<bool>("pipe"); // else a folder
    QTest::addColumn<bool>("organisationFile");
    QTest::newRow("pipe") << true << false;
    QTest::newRow("folder") << false << false;
    QTest::newRow("pipe as the organisation's file") << true << true;
}

void TestSettingsFileCheck::irregularFileIsSetAside()
{
    QFETCH(bool, pipe);
    QFETCH(bool, organisationFile);
    QVERIFY(QDir().mkpath(configFolder() + '/' + vx::kOrganisation));
    const QString path = organisationFile ? ::organisationFile() : programFile();
    if (pipe)
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkpath(path));

    // Opening a pipe for reading would wait for a writer for ever.
    {
        vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
        settings.setValue("after", 1);
    }
    QVERIFY(QFileInfo(path + ".damaged").exists());
    QVERIFY(!QFileInfo(path + ".damaged").isFile());
    if (!organisationFile)
        QCOMPARE(readByOwnReader(readAll(path)).value("after").toInt(), 1);
}

void TestSettingsFileCheck::readsWhatQtWrites_data() { addStoredValueRows(); }

void TestSettingsFileCheck::readsWhatQtWrites()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QTemporaryDir dir;
    const QString path = dir.filePath("written.conf");
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue("before", 1);
        settings.setValue(key, value);
        settings.setValue("zz/after", "x");
    }
    const QByteArray text = readAll(path);
    QVERIFY(vx::readSettingsText(text).refused.isEmpty());
    compareValues(readByOwnReader(text), readByQt(path));
    vx::ProgramSettings own(freshCopy(path));
    compareValues(everything(own), readByQt(path));
}

void TestSettingsFileCheck::writesWhatQtWrites_data() { addStoredValueRows(); }

void TestSettingsFileCheck::writesWhatQtWrites()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QTemporaryDir dir;
    const QString byQt = dir.filePath("qt.conf");
    const QString byOwn = dir.filePath("own.conf");
    {
        QSettings qt(byQt, QSettings::IniFormat);
        vx::ProgramSettings own(byOwn);
        for (QSettings *settings : {static_cast<QSettings *>(&qt), static_cast<QSettings *>(&own)}) {
            settings->setValue("before", 1);
            settings->setValue(key, value);
            settings->setValue("zz/after", "x");
        }
    }
    QCOMPARE(readAll(byOwn), readAll(byQt));
    // Written again after being read: still the same text.
    {
        vx::ProgramSettings own(byOwn);
        own.setValue("before", 2);
        QSettings qt(byQt, QSettings::IniFormat);
        qt.setValue("before", 2);
    }
    QCOMPARE(readAll(byOwn), readAll(byQt));
}

void TestSettingsFileCheck::handEditedTextReadsAsQtReadsIt_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("CRLF") << QByteArray("[General]\r\na=1\r\n[G]\r\nb=two\r\n");
    QTest::newRow("lone CRs") << QByteArray("[General]\ra=1\r[G]\rb=two\r");
    QTest::newRow("blanks around") << QByteArray("  a  =  spaced out  \n\tb\t=\t\"quoted \"  \n");
    QTest::newRow("comments") << QByteArray("; note\na=1 ; trailing note\n;b=2\n");
    QTest::newRow("lower-case general") << QByteArray("[general]\na=1\n");
    QTest::newRow("list with quotes") << QByteArray("a=\"x, y\", z\n");
    QTest::newRow("UTF-8 typed in") << QByteArray("name=M\xc3\xbcnchen\n");
    QTest::newRow("empty value") << QByteArray("a=\n");
    QTest::newRow("line without a value") << QByteArray("just words\na=1\n");
    QTest::newRow("escaped section and key") << QByteArray("[a%20b]\nc%3Dd=1\nx\\y=2\n");
    QTest::newRow("typed forms") << QByteArray("r=@Rect(1 2 3 4)\ns=@Size(5 6)\np=@Point(7 8)\ni=@Invalid()\n");
}

void TestSettingsFileCheck::handEditedTextReadsAsQtReadsIt()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    const QString path = dir.filePath("edited.conf");
    QVERIFY(write(path, text));
    QVERIFY(vx::readSettingsText(text).refused.isEmpty());
    compareValues(readByOwnReader(text), readByQt(path));
}

VX_REGISTER_TEST(TestSettingsFileCheck)
#include "tst_settingsfilecheck.moc"
