// The DXF file writer: the fixed records against a file transcribed from
// the record table, number formats under a foreign locale, header units,
// handles and colour groups, and the file never truncated under its name.
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "IoTestSupport.h"
#include "TestMain.h"
#include "io/DxfWriter.h"

namespace {

// The group/value pairs of a DXF text, as strings.
QList<QPair<QString, QString>> pairsOf(const QByteArray &text)
{
    const QStringList lines = QString::fromUtf8(text).split('\n');
    QList<QPair<QString, QString>> pairs;
    // The i + 1 < size guard drops an unpaired last line, such as the empty piece a trailing
    // newline leaves, so an odd count loses only that line.
    for (int i = 0; i + 1 < lines.size(); i += 2)
        pairs.append({lines[i], lines[i + 1]});
    return pairs;
}

// The pairs of the ENTITIES section only.
QList<QPair<QString, QString>> entityPairs(const QByteArray &text)
{
    // Collects the pairs strictly between the (2, ENTITIES) pair and the next (0, ENDSEC); both
    // markers are left out. With no ENTITIES section the result is empty, and with no ENDSEC after
    // it the rest of the file is taken.
    const auto all = pairsOf(text);
    QList<QPair<QString, QString>> entities;
    bool inside = false;
    for (int i = 0; i < all.size(); ++i) {
        // The match is on the section name, so the (0, SECTION) pair before it is never collected
        // either.
        if (all[i] == qMakePair(QString("2"), QString("ENTITIES"))) {
            inside = true;
            continue;
        }
        // ENDSEC pairs of earlier sections pass while inside is still false; only the first one
        // after ENTITIES ends the walk.
        if (inside && all[i] == qMakePair(QString("0"), QString("ENDSEC")))
            break;
        if (inside)
            entities << all[i];
    }
    return entities;
}

// Appends to an empty string, so the result is exactly the text the writer would put after a group
// code.
QString formatDouble(double value)
{
    std::string text;
    DxfWriter::appendDouble(text, value);
    return QString::fromStdString(text);
}

} // namespace

class TestDxfWriter : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function, so no test sees settings another one left
    // behind.
    void init() { vxtest::clearSettingsStore(); }
    void emptyFileMatchesRecordTable();
    void numberFormat_data();
    void numberFormat();
    void numberFormatMatchesPrintf();
    void headerUnits_data();
    void headerUnits();
    void handlesOnlyOnPolylinesAndSplines();
    void handlesHexadecimalBelowSeed_data();
    void handlesHexadecimalBelowSeed();
    void colourGroups();
    void entityGroupOrder();
    void polylineRefusesMismatchedLists();
    void unwritablePathReportsFailureAndLeavesNoFile();
    void targetUntouchedUntilFinishAndAfterException();
    void secondOpenAndSecondFinishDoNothing();
};

void TestDxfWriter::emptyFileMatchesRecordTable()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.dxf");
    DxfWriter writer;
    QVERIFY(writer.open(path, 1));
    QVERIFY(writer.finish());
    QVERIFY(!writer.isOpen());
    // Unit 1 is millimetres: headerUnits_data maps it to $INSUNITS 4, which the reader below must
    // also find.
    QVERIFY(iotest::matchesGolden(path, "empty_mm.dxf"));
    // The last record is 0/EOF with no newline after it.
    QVERIFY(iotest::readAll(path).endsWith("\n0\nEOF"));

    IOTEST_READ_DXF(read, path);
    QCOMPARE(read.value("insunits").toInt(), 4);
    QCOMPARE(read.value("entities").toArray().size(), 0);
}

void TestDxfWriter::numberFormat_data()
{
    // For float rows the value is narrowed to float and widened again, so 12.3 becomes
    // 12.30000019073…, which twelve significant digits show as 12.3000001907; 1.5 is exact in
    // float and stays "1.5".
    QTest::addColumn<bool>("isFloat");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("double zero") << false << 0.0 << "0";
    QTest::newRow("double 25.4") << false << 25.4 << "25.4";
    // The double rows follow %.12g: an exponent below -4 switches to exponent form, hence "1e-07"
    // with two exponent digits.
    QTest::newRow("double 1e-7") << false << 1e-7 << "1e-07";
    QTest::newRow("double negative zero") << false << -0.0 << "-0";
    QTest::newRow("double 12.3") << false << 12.3 << "12.3";
    QTest::newRow("double 1/3") << false << 1.0 / 3.0 << "0.333333333333";
    // 1e12 has exponent 12, which reaches the precision of 12, so it takes exponent form, while
    // 123456789012 (exponent 11) stays plain.
    QTest::newRow("double 1e12") << false << 1e12 << "1e+12";
    QTest::newRow("double 123456789012") << false << 123456789012.0 << "123456789012";
    QTest::newRow("double -5000.25") << false << -5000.25 << "-5000.25";
    QTest::newRow("float 12.3") << true << 12.3 << "12.3000001907";
    QTest::newRow("float 0.1") << true << 0.1 << "0.10000000149";
    QTest::newRow("float 1.5") << true << 1.5 << "1.5";
}

void TestDxfWriter::numberFormat()
{
    QFETCH(bool, isFloat);
    QFETCH(double, value);
    QFETCH(QString, text);
    // A decimal-comma locale where the machine has one; the format must not follow it.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Where this locale is not installed, setlocale returns null and the locale stays as it was;
    // the row then still checks the text.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // Rounded to float here so it equals what writeLine below receives as a float.
    const double written = isFloat ? double(float(value)) : value;
    const QString formatted = formatDouble(written);
    // Restored before QCOMPARE, which returns from the function on failure and would otherwise
    // leave the comma locale for later tests.
    std::setlocale(LC_NUMERIC, previous.c_str());
    QCOMPARE(formatted, text);

    // The same text reaches the file (a LINE's floats, a polyline's doubles).
    QTemporaryDir dir;
    const QString path = dir.filePath("n.dxf");
    DxfWriter writer;
    writer.open(path, 0);
    if (isFloat)
        writer.writeLine(float(value), 0.f, 0.f, 0.f, 0, -1);
    else
        writer.writeLwPolyline({value}, {0.0}, 0, -1, false);
    QVERIFY(writer.finish());
    const auto entities = entityPairs(iotest::readAll(path));
    // Any group 10 will do, as the entity holds other groups besides.
    QVERIFY(entities.contains(qMakePair(QString("10"), text)));
}

void TestDxfWriter::numberFormatMatchesPrintf()
{
    // The writer formats common values itself; printf's %.12g in the C
    // locale is the reference for every magnitude and for rounding ties.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // In the C locale snprintf's decimal point is a dot, so reference and writer compare as plain
    // text.
    std::setlocale(LC_NUMERIC, "C");
    // A fixed seed gives the same 200000 values on each run, so a mismatch reproduces.
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> exponent(-7, 14);
    std::uniform_int_distribution<int> integer(-100000, 100000);
    // Values near the twelfth-digit rounding boundary; 0.000099999999999996 rounds up to
    // 1.00000000000e-04, whose exponent -4 is no longer below -4, so %.12g prints it as "0.0001".
    QList<double> values{0.1, 0.5, 1.0, 9.99999999999996, 99999999999.5, 0.000099999999999996, 1e-4, 1e11,
                         0.1234567890125, 2.5e-5, 123456.7890125, 1e12 - 1, 5000.0 * 0.0254, -0.05, 0.05 / 0.1};
    // i % 4 picks one of four families in turn; every third value is negated, and since 3 and 4
    // share no factor the sign falls on each family.
    for (int i = 0; i < 200000; ++i) {
        const double sign = (i % 3 == 0) ? -1.0 : 1.0;
        switch (i % 4) {
        // A unit value times 10^-7 to 10^14 crosses both points where %.12g changes between plain
        // and exponent form.
        case 0: values << sign * unit(random) * std::pow(10.0, exponent(random)); break;
        // Halves up to ±50000, exact in binary, many ending in .5.
        case 1: values << integer(random) * 0.5; break;
        case 2: values << integer(random) * 0.05 * 0.5; break; // scene pixels times a scale
        default: values << double(float(sign * unit(random) * 5000.0)); break; // LINE coordinates
        }
    }
    int mismatches = 0;
    QString first;
    for (double v : values) {
        char reference[64];
        // 64 bytes hold any %.12g result, the longest being about twenty characters such as
        // "-1.23456789012e-300".
        std::snprintf(reference, sizeof reference, "%.12g", v);
        const QString mine = formatDouble(v);
        // The post-increment is 0 only at the first mismatch, so first keeps the earliest one and
        // later ones are only counted.
        if (mine != QLatin1String(reference) && mismatches++ == 0)
            first = QString("%1: %2 against %3").arg(v, 0, 'g', 17).arg(mine, reference);
    }
    // Restored before QVERIFY2 for the same reason as in numberFormat.
    std::setlocale(LC_NUMERIC, previous.c_str());
    QVERIFY2(mismatches == 0, qPrintable(QString::number(mismatches) + " mismatches, first " + first));
}

void TestDxfWriter::headerUnits_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("insUnits");
    QTest::addColumn<QString>("dimAltF");
    // Columns: the writer's unit index, the $INSUNITS code expected under group 70 and the
    // $DIMALTF text expected under group 40.
    QTest::newRow("pixel") << 0 << "0" << "1";
    QTest::newRow("millimeter") << 1 << "4" << "0.1";
    QTest::newRow("centimeter") << 2 << "5" << "1";
    QTest::newRow("meter") << 3 << "6" << "100";
    QTest::newRow("inch") << 4 << "1" << "25.4";
}

void TestDxfWriter::headerUnits()
{
    QFETCH(int, unit);
    QFETCH(QString, insUnits);
    QFETCH(QString, dimAltF);
    QTemporaryDir dir;
    const QString path = dir.filePath("u.dxf");
    DxfWriter writer;
    writer.open(path, unit);
    QVERIFY(writer.finish());
    const auto pairs = pairsOf(iotest::readAll(path));
    // indexOf finds the variable name pair (9, name); its value is the pair right after it.
    const int ins = pairs.indexOf({"9", "$INSUNITS"});
    const int alt = pairs.indexOf({"9", "$DIMALTF"});
    // Checked before indexing so that a missing variable fails here rather than reading a wrong
    // pair.
    QVERIFY(ins >= 0 && alt >= 0);
    QCOMPARE(pairs[ins + 1], qMakePair(QString("70"), insUnits));
    QCOMPARE(pairs[alt + 1], qMakePair(QString("40"), dimAltF));

    IOTEST_READ_DXF(read, path);
    QCOMPARE(read.value("insunits").toInt(), insUnits.toInt());
    // Compared as numbers, since the reader need not format values as the file does.
    QCOMPARE(read.value("dimaltf").toDouble(), dimAltF.toDouble());
}

void TestDxfWriter::handlesOnlyOnPolylinesAndSplines()
{
    QTemporaryDir dir;
    // Both runs expect the same three handles, so the handle counter belongs to the writer object
    // and is not shared between writers.
    for (int run = 0; run < 2; ++run) { // a new writer starts again at 100
        const QString path = dir.filePath(QString("h%1.dxf").arg(run));
        DxfWriter writer;
        writer.open(path, 0);
        writer.writeLwPolyline({0, 1}, {0, 1}, 0, -1, false);
        writer.writeLine(0, 0, 1, 1, 0, -1);
        // Only the LWPOLYLINE and SPLINE entities may carry group 5; LINE, CIRCLE and ARC must
        // have none, and handles follow write order.
        writer.writeSpline(0, 1, 4, {0, 0, 1, 1}, 2, {0, 0, 1, 1}, 0, 0, -1);
        writer.writeCircle(1, 0, 0, 0, -1);
        writer.writeArc(0, 0, 1, 0, 90, 0, -1);
        writer.writeLwPolyline({0, 1}, {0, 1}, 0, -1, true);
        QVERIFY(writer.finish());

        QStringList handles;
        const auto entities = entityPairs(iotest::readAll(path));
        QString current;
        // Group 0 opens an entity and names its type; a group 5 is tagged with the latest type,
        // giving "TYPE:handle".
        for (const auto &pair : entities) {
            if (pair.first == "0")
                current = pair.second;
            else if (pair.first == "5")
                handles << current + ":" + pair.second;
        }
        QCOMPARE(handles, QStringList({"LWPOLYLINE:100", "SPLINE:101", "LWPOLYLINE:102"}));

        IOTEST_READ_DXF(read, path);
        // All six entities reach the reader, with or without a handle.
        QCOMPARE(read.value("entities").toArray().size(), 6);
    }
}

void TestDxfWriter::handlesHexadecimalBelowSeed_data()
{
    QTest::addColumn<int>("polylines");
    QTest::addColumn<QString>("lastHandle");
    QTest::addColumn<QString>("seed");
    // 0x100 + 10 = "10A": the handle a decimal counter would have called 110.
    QTest::newRow("eleven") << 11 << "10A" << "FFFF";
    // The last handle reaches the seed small files have: the seed moves on.
    QTest::newRow("up to the old seed") << 0xFFFF - 0x100 + 1 << "FFFF" << "10000";
}

void TestDxfWriter::handlesHexadecimalBelowSeed()
{
    QFETCH(int, polylines);
    QFETCH(QString, lastHandle);
    QFETCH(QString, seed);
    QTemporaryDir dir;
    const QString path = dir.filePath("many.dxf");
    DxfWriter writer;
    QVERIFY(writer.open(path, 0));
    for (int i = 0; i < polylines; ++i)
        writer.writeLwPolyline({double(i)}, {0.0}, 0, -1, false);
    QVERIFY(writer.finish());

    const QByteArray text = iotest::readAll(path);
    const auto all = pairsOf(text);
    const int at = all.indexOf({"9", "$HANDSEED"});
    QVERIFY(at >= 0);
    // $HANDSEED holds its value under group 5, the same code as an entity handle.
    QCOMPARE(all[at + 1], qMakePair(QString("5"), seed));
    const QStringList handles = iotest::valuesOf(entityPairs(text), "5");
    QCOMPARE(handles.size(), polylines);
    QCOMPARE(handles.last(), lastHandle);

    // Read as the hexadecimal numbers they are, each handle is unique and
    // below the seed.
    bool ok = false;
    const qulonglong seedValue = seed.toULongLong(&ok, 16);
    QVERIFY(ok);
    QSet<qulonglong> seen;
    for (const QString &handle : handles) {
        const qulonglong value = handle.toULongLong(&ok, 16);
        // No handle below 0x100, the first one a writer hands out.
        QVERIFY2(ok && value < seedValue && value >= 0x100, qPrintable(handle));
        seen.insert(value);
    }
    // A set as large as the count means no handle was given twice.
    QCOMPARE(seen.size(), polylines);

    // ezdxf agrees and its audit has nothing to fix (the large file only
    // costs time there).
    if (polylines < 1000) {
        IOTEST_READ_DXF(read, path);
        const QJsonArray entities = read.value("entities").toArray();
        QCOMPARE(entities.size(), polylines);
        QCOMPARE(entities.last().toObject().value("handle").toString(), lastHandle);
    }
}

void TestDxfWriter::colourGroups()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("c.dxf");
    DxfWriter writer;
    writer.open(path, 0);
    writer.writeLine(0, 0, 1, 0, 0, -1);                                   // no 62
    writer.writeLine(0, 0, 1, 0, 0, 0);                                    // 62 0
    writer.writeSpline(0, 1, 4, {0, 0, 1, 1}, 2, {0, 0, 1, 1}, 0, 0, 5);   // one 62: 5
    writer.writeSpline(0, 1, 4, {0, 0, 1, 1}, 2, {0, 0, 1, 1}, 0, 0, -1);  // one 62: 7
    QVERIFY(writer.finish());

    // A group 0 opens a new list and each 62 goes into the latest, so an entity without a colour
    // group gives an empty list.
    QList<QStringList> colours; // the 62 values of each entity
    for (const auto &pair : entityPairs(iotest::readAll(path))) {
        if (pair.first == "0")
            colours << QStringList();
        else if (pair.first == "62")
            colours.last() << pair.second;
    }
    // With -1 a LINE gets no 62 at all, while a SPLINE gets 7: what -1 writes depends on the
    // entity type.
    QCOMPARE(colours, QList<QStringList>({{}, {"0"}, {"5"}, {"7"}}));

    IOTEST_READ_DXF(read, path);
    const QJsonArray entities = read.value("entities").toArray();
    QCOMPARE(entities.size(), 4);
    // The reader's view is checked for the splines only.
    QCOMPARE(entities[2].toObject().value("color").toInt(), 5);
    QCOMPARE(entities[3].toObject().value("color").toInt(), 7);
}

void TestDxfWriter::entityGroupOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("o.dxf");
    DxfWriter writer;
    writer.open(path, 0);
    writer.writeArc(1.5f, -2.5f, 3.f, 0.f, 90.f, 0, 6);
    writer.writeLwPolyline({1, 2}, {-1, -2}, 0, 3, true);
    QVERIFY(writer.finish());
    QStringList flat;
    for (const auto &pair : entityPairs(iotest::readAll(path)))
        flat << pair.first + "=" + pair.second;
    // The ARC has no handle and its 62 comes after the AcDbCircle marker, before the centre; the
    // closed polyline writes 90=2 vertices, 70=1 for closed and 43=0, then plain 10/20 pairs
    // without a 30.
    QCOMPARE(flat.join(' '),
             QString("0=ARC 100=AcDbEntity 8=0 100=AcDbCircle 62=6 10=1.5 20=-2.5 30=0 40=3 100=AcDbArc "
                     "50=0 51=90 "
                     "0=LWPOLYLINE 5=100 100=AcDbEntity 8=0 100=AcDbPolyline 90=2 70=1 43=0 62=3 "
                     "10=1 20=-1 10=2 20=-2"));
}

void TestDxfWriter::polylineRefusesMismatchedLists()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("m.dxf");
    DxfWriter writer;
    writer.open(path, 0);
    // Empty lists are refused.
    QVERIFY(!writer.writeLwPolyline({}, {}, 0, -1, false));
    // x and y lists of different length (2 and 1) are refused.
    QVERIFY(!writer.writeLwPolyline({1, 2}, {1}, 0, -1, false));
    // Refused calls use no handle, so this one still gets 100, as the check below shows.
    QVERIFY(writer.writeLwPolyline({1}, {1}, 0, -1, false)); // takes the first handle
    QVERIFY(writer.finish());
    const auto entities = entityPairs(iotest::readAll(path));
    QCOMPARE(entities.count({"0", "LWPOLYLINE"}), 1);
    QVERIFY(entities.contains({"5", "100"}));
}

void TestDxfWriter::unwritablePathReportsFailureAndLeavesNoFile()
{
    QTemporaryDir dir;
    // The parent folder does not exist, so open must fail.
    const QString missingFolder = dir.filePath("nonexistent/x.dxf");
    DxfWriter writer;
    QVERIFY(!writer.open(missingFolder, 0));
    QVERIFY(!writer.errorString().isEmpty());
    // A write after a failed open is dropped.
    writer.writeLine(0, 0, 1, 1, 0, -1); // discarded, no crash
    QVERIFY(!writer.finish());
    // The failed open created nothing under the name.
    QVERIFY(!QFileInfo::exists(missingFolder));

    // A directory already holds the target name.
    const QString folder = dir.filePath("folder.dxf"); // a folder under the chosen name
    QVERIFY(QDir().mkpath(folder));
    DxfWriter second;
    QVERIFY(!second.open(folder, 0));
    QVERIFY(!second.finish());
    QVERIFY(QFileInfo(folder).isDir());
    // With QDir::Files only files are listed, so the folder.dxf directory is not counted; no file
    // of any name is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TestDxfWriter::targetUntouchedUntilFinishAndAfterException()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.dxf");
    {
        // An earlier file with known content under the target name.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous drawing");
    }
    {
        DxfWriter writer;
        QVERIFY(writer.open(path, 0));
        writer.writeLine(0, 0, 1, 1, 0, -1);
        // After open and a write the target still holds the old bytes: nothing reaches that path
        // before finish.
        QCOMPARE(iotest::readAll(path), QByteArray("previous drawing"));
    }
    // A writer that leaves its scope normally completes the file.
    QVERIFY(iotest::readAll(path).endsWith("EOF"));

    // One left by an exception discards what it had: no half drawing.
    const QByteArray complete = iotest::readAll(path);
    try {
        DxfWriter writer;
        writer.open(path, 0);
        writer.writeLine(5, 5, 6, 6, 0, -1);
        // The writer is destroyed during stack unwinding; the test expects that to discard its
        // output instead of finishing the file.
        throw std::runtime_error("spline failed");
    } catch (const std::runtime_error &) {
    }
    // The target is byte for byte the file the first writer completed.
    QCOMPARE(iotest::readAll(path), complete);
    // keep.dxf is the only file in the folder, so the discarded output is not left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"keep.dxf"}));
}

void TestDxfWriter::secondOpenAndSecondFinishDoNothing()
{
    QTemporaryDir dir;
    DxfWriter writer;
    QVERIFY(writer.open(dir.filePath("a.dxf"), 1));
    // The second open returns true but keeps the first file and its unit; b.dxf is never created.
    QVERIFY(writer.open(dir.filePath("b.dxf"), 0)); // already open: nothing
    QVERIFY(writer.finish());
    // A second finish returns false.
    QVERIFY(!writer.finish());
    QVERIFY(!QFileInfo::exists(dir.filePath("b.dxf")));
    // a.dxf equals the millimetre file, so the second call's unit 0 was not applied.
    QVERIFY(iotest::matchesGolden(dir.filePath("a.dxf"), "empty_mm.dxf"));
}

VX_REGISTER_TEST(TestDxfWriter)
#include "tst_dxfwriter.moc"
