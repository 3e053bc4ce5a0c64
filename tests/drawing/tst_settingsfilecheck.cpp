// The program reads its settings files with a reader of its own. A damaged
// serialised value (a list claiming a billion entries) ended the program
// inside Qt's reader whichever way the file spelt it; now the one reader
// that decodes the files refuses it, and what the program stores reads and
// writes exactly as with Qt's INI format, both ways. What the reader cannot
// hold within a small multiple of a file's size is refused whole and set
// aside; a settings file is replaced only when all of it reached the disk.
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
#include "WriteFaults.h"
#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"
#include "settings/SettingsFileCheck.h"
#include "settings/SettingsReader.h"

class TestSettingsFileCheck : public QObject {
    Q_OBJECT
private slots:
    void init() { vxtest::clearSettingsStore(); }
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
    void refusedWholeIsSetAside_data();
    void refusedWholeIsSetAside();
    void failedSaveKeepsFileAndSaysOnce_data();
    void failedSaveKeepsFileAndSaysOnce();
    void startCheckOnFullDiskLeavesFile();
    void saveNeverGrowsPastTheLimit();
    void chosenFileRefusedIsNotReplaced();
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

// An application name no other test uses: Qt keeps what it read of a file,
// and the program says a failure once per file and run.
QString freshApplication()
{
    static int used = 0;
    return QString("Velorix-Check%1").arg(++used);
}

QString fileOf(const QString &application) { return configFolder() + '/' + vx::kOrganisation + '/' + application + ".conf"; }

// "[" + a long section name + "]", then many keys: each key is kept with
// the section's name.
QByteArray longSectionOverManyKeys(int nameLength, int keys)
{
    QByteArray text = '[' + QByteArray(nameLength, 'a') + "]\n";
    for (int k = 0; k < keys; ++k)
        text += 'k' + QByteArray::number(k) + "=\n";
    return text;
}

// The warnings logged while it lives.
class LoggedWarnings {
public:
    LoggedWarnings() : m_previous(qInstallMessageHandler(collect)) { lines().clear(); }
    ~LoggedWarnings() { qInstallMessageHandler(m_previous); }
    LoggedWarnings(const LoggedWarnings &) = delete;
    LoggedWarnings &operator=(const LoggedWarnings &) = delete;
    static QStringList &lines()
    {
        static QStringList logged;
        return logged;
    }
    static QStringList containing(const QString &part) { return lines().filter(part); }

private:
    static void collect(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg)
            lines() << text;
    }
    QtMessageHandler m_previous;
};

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
    QFile::remove(configFolder() + '/' + vx::kOrganisation); // a file in the folder's place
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
    // QRect computes its far corner, QLine its run, in int.
    QTest::newRow("rect corner beyond int") << QByteArray("bad=@Rect(2147483647 4 6 1)") << "bad";
    QTest::newRow("rect corner below int") << QByteArray("bad=@Rect(-2147483648 0 0 1)") << "bad";
    QTest::newRow("rect height beyond int") << QByteArray("bad=@Rect(0 2000000000 1 200000000)") << "bad";
    QTest::newRow("rect corner past int on the way") << QByteArray("bad=@Rect(2147483640 0 8 1)") << "bad";
    QTest::newRow("rect width past int on the way back") << QByteArray("bad=@Rect(5 0 -2147483648 1)") << "bad";
    QTest::newRow("serialised rect wider than int")
        << QByteArray(R"(bad=@Variant(\0\0\0\x13\x80\0\0\0\0\0\0\0\x7f\xff\xff\xff\0\0\0\0))") << "bad";
    QTest::newRow("serialised line longer than int")
        << QByteArray(R"(bad=@Variant(\0\0\0\x17\x80\0\0\0\0\0\0\0\x7f\xff\xff\xff\0\0\0\0))") << "bad";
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
    QTest::newRow("extreme corners that fit")
        << QByteArray("r=@Rect(2147483639 -2147483648 8 1)\nq=@Rect(-5 -7 0 0)\np=@Point(-2147483648 2147483647)\n");
    // Qt skips the mark, and reads the text's bytes as UTF-8 then.
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xef\xbb\xbf[Teil]\na=1\nname=M\xc3\xbcnchen, \xe2\x82\xac\n");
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

void TestSettingsFileCheck::refusedWholeIsSetAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // Without a bound these cost the section's name once per key: gigabytes
    // for a quarter megabyte of file.
    QTest::newRow("long section name over many keys")
        << longSectionOverManyKeys(16384, 2000) << "its keys are too long for its size";
    QTest::newRow("larger than a settings file")
        << "big=" + QByteArray(int(vx::kMaxSettingsFileBytes), 'x') + '\n' << "it is too large for a settings file";
}

void TestSettingsFileCheck::refusedWholeIsSetAside()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QVERIFY(QDir().mkpath(configFolder() + '/' + vx::kOrganisation));
    QCOMPARE(vx::readSettingsText(content).unreadable, reason);

    // Refused when a settings object reads it, after the start-up check:
    // set aside, and the session's keys make a new file.
    const QString application = freshApplication();
    const QString path = fileOf(application);
    QVERIFY(write(path, content));
    {
        LoggedWarnings warnings;
        vx::ProgramSettings settings(vx::kOrganisation, application);
        QVERIFY(settings.allKeys().isEmpty());
        settings.setValue("after", 1);
        QCOMPARE(settings.saveFailure(), QString());
        QCOMPARE(warnings.containing(reason).size(), 1);
        QVERIFY2(warnings.containing(reason).first().contains(path + ".damaged"), qPrintable(warnings.lines().join('\n')));
    }
    QCOMPARE(readAll(path + ".damaged"), content);
    QCOMPARE(readAll(path), QByteArray("[General]\nafter=1\n"));

    // The start-up check sets it aside the same way.
    QVERIFY(QFile::remove(path + ".damaged"));
    QVERIFY(write(path, content));
    vx::dropUnsafeSerialisedSettingsOfOrganisation();
    QCOMPARE(readAll(path + ".damaged"), content);
    QVERIFY(!QFile::exists(path));
}

void TestSettingsFileCheck::failedSaveKeepsFileAndSaysOnce_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    // A file-size limit fails the write as a full disk does; it leaves room
    // for Qt's lock file. The value fits Qt's write buffer, whose failed
    // last write Qt's save file committed.
    QTest::newRow("no space") << "no space" << writefaults::reason("no space");
    // As when the user's configuration folder is a file: no settings folder
    // can be made.
    QTest::newRow("settings folder is a file") << "folder is a file" << "Not a directory";
}

void TestSettingsFileCheck::failedSaveKeepsFileAndSaysOnce()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    const QString application = freshApplication();
    const QString folder = configFolder() + '/' + vx::kOrganisation;
    const QString path = fileOf(application);
    const QByteArray earlier = "[General]\ncloudUrl=https://backend.example/parse\nlastViewLayoutGeometry=@ByteArray(x)\n";
    if (fault == "no space") {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(write(path, earlier));
    } else {
        QVERIFY(write(folder, "in the way"));
    }

    // Checked after the limit is lifted: a failed check's report must reach its log.
    LoggedWarnings warnings;
    bool limited = false;
    QString failure;
    {
        writefaults::FileSizeLimit limit(4096);
        limited = limit.isActive();
        {
            vx::ProgramSettings settings(vx::kOrganisation, application);
            settings.setValue("lastViewLayoutWindowState", QByteArray(8000, '\x5a'));
            failure = settings.saveFailure();
        }
        vx::ProgramSettings settings(vx::kOrganisation, application);
        settings.setValue("rulerSettings/1/ruler", false);
    }
    QVERIFY(limited);
    QCOMPARE(failure, reason);
    if (fault == "no space") {
        QCOMPARE(readAll(path), earlier);
        QCOMPARE(QDir(folder).entryList({application + "*"}, QDir::Files | QDir::Hidden), QStringList(application + ".conf"));
    } else {
        QCOMPARE(readAll(folder), QByteArray("in the way"));
        QVERIFY(QFile::remove(folder));
    }
    // Said once, with the path and the reason.
    const QStringList said = warnings.containing(path);
    QVERIFY2(said.size() == 1, qPrintable(warnings.lines().join('\n')));
    QVERIFY2(said.first().contains("cannot be saved - " + reason + " - nothing will be stored"), qPrintable(said.first()));
}

void TestSettingsFileCheck::startCheckOnFullDiskLeavesFile()
{
    QVERIFY(QDir().mkpath(configFolder() + '/' + vx::kOrganisation));
    const QByteArray original = "[General]\ncloudUrl=https://backend.example/parse\nbillionList=" + kBillionList +
                                "\nlastViewLayoutGeometry=@ByteArray(" + QByteArray(400, 'g') + ")\n";
    QVERIFY(write(programFile(), original));
    LoggedWarnings warnings;
    bool limited = false;
    QStringList dropped;
    {
        writefaults::FileSizeLimit limit;
        limited = limit.isActive();
        dropped = vx::dropUnsafeSerialisedSettings(programFile());
    }
    QVERIFY(limited);
    QCOMPARE(dropped, QStringList());
    // Left as it was, with nothing beside it, and said so.
    QCOMPARE(readAll(programFile()), original);
    QCOMPARE(QDir(configFolder() + '/' + vx::kOrganisation).entryList(QDir::Files | QDir::Hidden), QStringList("Velorix.conf"));
    const QStringList said = warnings.containing(programFile());
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains("cannot be cut out - " + writefaults::reason("no space") + " - the file is left as it was"),
             qPrintable(said.first()));
    QVERIFY(!said.first().contains("dropped"));

    // With room, the value is cut out and the file as it was kept beside it.
    QCOMPARE(vx::dropUnsafeSerialisedSettings(programFile()), QStringList("billionList"));
    QCOMPARE(readAll(programFile() + ".damaged"), original);
    QVERIFY(!readByOwnReader(readAll(programFile())).contains("billionList"));
    QCOMPARE(readByOwnReader(readAll(programFile())).value("cloudUrl").toString(), QString("https://backend.example/parse"));
}

void TestSettingsFileCheck::saveNeverGrowsPastTheLimit()
{
    // A file of exactly the largest size read: saving more would make one
    // the reader refuses.
    QVERIFY(QDir().mkpath(configFolder() + '/' + vx::kOrganisation));
    const QString application = freshApplication();
    const QString path = fileOf(application);
    QByteArray content = "[General]\nbig=";
    content += QByteArray(int(vx::kMaxSettingsFileBytes) - content.size() - 1, 'x') + '\n';
    QCOMPARE(qint64(content.size()), vx::kMaxSettingsFileBytes);
    QVERIFY(write(path, content));
    QCOMPARE(vx::dropUnsafeSerialisedSettings(path), QStringList());
    QCOMPARE(readAll(path), content);

    LoggedWarnings warnings;
    {
        vx::ProgramSettings settings(vx::kOrganisation, application);
        QCOMPARE(settings.value("big").toByteArray().size(), content.size() - 15);
        settings.setValue("after", 1);
        QCOMPARE(settings.saveFailure(), QString("it is too large for a settings file"));
    }
    QCOMPARE(readAll(path), content);
    QCOMPARE(warnings.containing(path).size(), 1);
    QVERIFY(!QFile::exists(path + ".damaged"));
}

void TestSettingsFileCheck::chosenFileRefusedIsNotReplaced()
{
    // A file the user chose stays where it is; the session's keys alone
    // replaced it.
    QTemporaryDir dir;
    const QString path = dir.filePath("chosen.ini");
    const QByteArray content = longSectionOverManyKeys(16384, 2000);
    QVERIFY(write(path, content));
    LoggedWarnings warnings;
    {
        vx::ProgramSettings settings(path);
        QVERIFY(settings.allKeys().isEmpty());
        settings.setValue("ImageStitchingSettings/setSaveLog", true);
        QCOMPARE(settings.saveFailure(), QString("it was not read, so it is not replaced"));
    }
    QCOMPARE(readAll(path), content);
    QVERIFY(!QFile::exists(path + ".damaged"));
    QCOMPARE(warnings.containing(path + " not read - its keys are too long for its size").size(), 1);
}

VX_REGISTER_TEST(TestSettingsFileCheck)
#include "tst_settingsfilecheck.moc"
