// A damaged serialised value in a settings file ends the program inside Qt
// as soon as the file is opened; such lines are dropped first, while the
// values the program stores that way survive.
#include <QColor>
#include <QFile>
#include <QPointF>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>

#include "TestMain.h"
#include "drawing/SettingsFileCheck.h"

class TestSettingsFileCheck : public QObject {
    Q_OBJECT
private slots:
    void hostileLines_data();
    void hostileLines();
    void valuesTheProgramStores_data();
    void valuesTheProgramStores();
};

namespace {
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}
} // namespace

void TestSettingsFileCheck::hostileLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("dropped");
    // A list claiming 2^31-1 entries: Qt reserves them all and throws.
    QTest::newRow("list, hex type") << QByteArray(R"(bad=@Variant(\0\0\0\x9\x7f\xff\xff\xff))") << true;
    QTest::newRow("list, tab escape") << QByteArray(R"(bad=@Variant(\0\0\0\t\x7f\xff\xff\xff))") << true;
    QTest::newRow("list, octal type") << QByteArray(R"(bad=@Variant(\0\0\0\11\x7f\xff\xff\xff))") << true;
    QTest::newRow("list, quoted") << QByteArray(R"x(bad="@Variant(\0\0\0\x9\x7f\xff\xff\xff)")x") << true;
    QTest::newRow("map") << QByteArray(R"(bad=@Variant(\0\0\0\b\x7f\xff\xff\xff))") << true;
    QTest::newRow("string list") << QByteArray(R"(bad=@Variant(\0\0\0\v\x7f\xff\xff\xff))") << true;
    QTest::newRow("user type") << QByteArray(R"(bad=@Variant(\0\0\0\x7f\0\0\0\x5QList))") << true;
    QTest::newRow("second item of a list") << QByteArray(R"(bad=1, @Variant(\0\0\0\x9\x7f\xff\xff\xff))") << true;
    QTest::newRow("escaped prefix") << QByteArray(R"(bad=\x40Variant(\0\0\0\x9\x7f\xff\xff\xff))") << true;
    QTest::newRow("continued on the next line")
        << QByteArray("bad=@Variant(\\0\\0\\0\\x9\\\n\\x7f\\xff\\xff\\xff)") << true;
    QTest::newRow("too short for a type") << QByteArray(R"(bad=@Variant(\0))") << true;
    QTest::newRow("float") << QByteArray(R"(good=@Variant(\0\0\0\x87\x43H\0\0))") << false;
    QTest::newRow("plain text naming it") << QByteArray(R"(good=@@Variant(\0\0\0\x9))") << false;
    QTest::newRow("comment") << QByteArray(R"(; @Variant(\0\0\0\x9\x7f\xff\xff\xff))") << false;
}

void TestSettingsFileCheck::hostileLines()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, dropped);
    QTemporaryDir dir;
    const QString path = dir.filePath("Velorix.conf");
    const QByteArray original = "[General]\nkeep=42\n" + line + "\nafter=7\n";
    write(path, original);

    const QStringList keys = vx::dropUnsafeSerialisedSettings(path);
    QCOMPARE(keys.isEmpty(), !dropped);
    if (dropped) {
        QCOMPARE(readAll(path + ".damaged"), original);
        QVERIFY(!readAll(path).contains("Variant("));
    } else {
        QCOMPARE(readAll(path), original);
        QVERIFY(!QFile::exists(path + ".damaged"));
    }
    // Qt can open what is left; the neighbours survive.
    QSettings settings(path, QSettings::IniFormat);
    for (const QString &key : settings.allKeys())
        settings.value(key);
    QCOMPARE(settings.status(), QSettings::NoError);
    QCOMPARE(settings.value("keep").toInt(), 42);
    QCOMPARE(settings.value("after").toInt(), 7);
}

void TestSettingsFileCheck::valuesTheProgramStores_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("float") << QVariant(250.5f);
    QTest::newRow("double") << QVariant(1e-6);
    QTest::newRow("point") << QVariant(QPointF(1.5, -2.25));
    QTest::newRow("rect") << QVariant(QRect(1, 2, 30, 40));
    QTest::newRow("colour") << QVariant(QColor(12, 34, 56, 78));
    QTest::newRow("bytes") << QVariant(QByteArray("\0\x9\xff", 3));
    QTest::newRow("text naming a serialised value") << QVariant(QString("@Variant(\t)"));
}

void TestSettingsFileCheck::valuesTheProgramStores()
{
    QFETCH(QVariant, value);
    QTemporaryDir dir;
    const QString path = dir.filePath("Velorix.conf");
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.beginGroup("Group");
        settings.setValue("value", value);
    }
    const QByteArray written = readAll(path);
    QVERIFY(vx::dropUnsafeSerialisedSettings(path).isEmpty());
    QCOMPARE(readAll(path), written);
    QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.value("Group/value"), value);
}

VX_REGISTER_TEST(TestSettingsFileCheck)
#include "tst_settingsfilecheck.moc"
