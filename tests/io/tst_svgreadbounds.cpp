// Any SVG file the import accepts is read in memory bounded by a multiple
// of its size: files built to expand (entities in many attributes, in one
// text run, nested) or to repeat attributes (on one element, in an entity's
// element) are refused with the line where the bound is passed, before the
// XML reader builds what they expand to; files within the bounds load. Each
// is read both ways under an address-space limit on this process of
// kHeadroomPerByte times the file's size beyond what the process has
// mapped, plus kHeadroomFixed: past it an allocation fails at once, as on
// a machine without the memory.
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>
#include <cstdint>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#include "AddressSpaceLimit.h"
#include "ImportWarning.h"
#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "drawing/VxGraphicsElementOwner.h"
#include "io/OpInpToVecImage.h"
#include "io/SvgPendingStore.h"

namespace {

// Address space allowed per byte of the file under test; a 2,000,000-byte file gets 80,000,000
// bytes from this before the fixed part is added.
constexpr std::uint64_t kHeadroomPerByte = 40;
// The fixed part of the allowance, 96 MiB (96 × 1,048,576 bytes), added whatever the file's size.
constexpr std::uint64_t kHeadroomFixed = std::uint64_t(96) << 20;

// The importer is built with an owner; this one does nothing when asked for a memento, so no other
// state is touched.
struct NoOwner : VxGraphicsElementOwner {
    void createMemento() override {}
};

using vxtest::AddressSpaceLimit;

const QByteArray kRoot = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">\n";
// The one shape a loading file yields; a row that loads must give back exactly one polygon from
// it.
const QByteArray kShape = "<polyline points=\"0,0 10,0 10,10\"/>\n";

QByteArray doctype(const QByteArray &entities)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n" + entities + "]>\n";
}

// An element with `count` attributes a0="value" ... on one line.
QByteArray element(int count, const QByteArray &value)
{
    // With a count of 0 this gives "<g/>\n"; names run a0, a1 ... so no two attributes repeat.
    QByteArray out = "<g";
    for (int i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "=\"" + value + "\"";
    return out + "/>\n";
}

// The expected refusal; the limit shown is the file's size in bytes plus 1,048,576, in the current
// locale's digits, so a 5,000-byte file reads as 1,053,576 grouped as the locale groups it.
QString expandsBeyond(int line, qint64 fileSize)
{
    return QString("line %1: its entities expand the file beyond %2 characters, the limit for this file")
        .arg(line)
        .arg(QLocale().toString(fileSize + (1 << 20)));
}

// The text in UTF-16, little-endian, with or without its byte order mark.
QByteArray utf16(const QByteArray &text, bool byteOrderMark = true)
{
    // FF FE is the little-endian mark; each UTF-16 unit then goes out low byte first, so "<"
    // becomes 3C 00.
    QByteArray out = byteOrderMark ? QByteArray("\xff\xfe", 2) : QByteArray();
    for (const QChar c : QString::fromUtf8(text))
        out += QByteArray(1, char(c.unicode() & 0xff)) + char(c.unicode() >> 8);
    return out;
}

// The text in the named encoding (UTF-16BE, UTF-32LE ...), after its byte order mark.
QByteArray withMark(const QByteArray &text, const char *codecName)
{
    QTextCodec *const codec = QTextCodec::codecForName(codecName);
    // IgnoreHeader keeps the codec from writing a mark of its own, so the only mark is the U+FEFF
    // added below, encoded in the codec's byte order.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString marked = QChar(0xFEFF) + QString::fromUtf8(text);
    return codec->fromUnicode(marked.constData(), marked.size(), &state);
}

QString tooManyDeclared(int line) { return QString("line %1: its DOCTYPE declares more than 256 attributes, the limit").arg(line); }

QString tooManyAttributes(int line) { return QString("line %1: an element has more than 256 attributes, the limit").arg(line); }

} // namespace

// Each row writes its file into m_dir under a name made from its data tag, so rows do not
// overwrite one another.
class TestSvgReadBounds : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void init()
    {
        // Runs before every row, so no settings or pending SVG data carry over from the previous
        // one.
        vxtest::clearSettingsStore();
        SvgPendingStore::instance().startAfresh();
    }
    void cleanup() { SvgPendingStore::instance().deleteAndClear(); }

    // refused: why, with the line; empty when the file loads (its one
    // polyline).
    void boundedRead_data()
    {
        // The bytes written to disk as they stand, with no conversion.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("refused");
        // Each three-byte reference &e; expands to 4,000 characters, so a few hundred references
        // outgrow a file of a few kilobytes plus the 1 MiB allowance.
        const QByteArray wide = "<!ENTITY e \"" + QByteArray(4000, 'x') + "\">\n";

        // 2,000 lines of 100 attributes, each the entity: 2 MB that would
        // read as 800 million characters.
        {
            QByteArray content = doctype(wide) + kRoot;
            const QByteArray line = element(100, "&e;");
            for (int i = 0; i < 2000; ++i)
                content += line;
            content += kShape + "</svg>\n";
            const qint64 bound = content.size() + (1 << 20);
            const qint64 crossing = bound / 4000 + 1; // the reference that passes it, from 1
            QTest::newRow("an entity in many attributes")
                << content << expandsBeyond(int(6 + (crossing - 1) / 100), content.size());
        }
        {
            // The same in UTF-16, as it declares.
            QByteArray text = doctype(wide) + kRoot;
            // The declaration must name UTF-16 or the file would be refused for its encoding
            // rather than its expansion.
            text.replace("<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>");
            const QByteArray line = element(100, "&e;");
            for (int i = 0; i < 2000; ++i)
                text += line;
            text += kShape + "</svg>\n";
            const QByteArray content = utf16(text);
            // The bound follows the file's bytes, here about twice the single-byte version, so the
            // refusal falls further down; the lines are the same.
            const qint64 crossing = (content.size() + (1 << 20)) / 4000 + 1;
            QTest::newRow("an entity in many attributes, UTF-16")
                << content << expandsBeyond(int(6 + (crossing - 1) / 100), content.size());
            QTest::newRow("many attributes on one element, UTF-16 without byte order mark")
                << utf16(kRoot + element(30000, "1") + kShape + "</svg>\n", false) << tooManyAttributes(2);
        }
        // Single-byte content under a UTF-16 declaration is refused with no line number.
        QTest::newRow("declaring an encoding it is not written in")
            << "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + kRoot + kShape + "</svg>\n"
            << QString("the file is not written in the encoding it declares (UTF-16)");
        QTest::newRow("UTF-16 without byte order mark, as it declares")
            << utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + kRoot + kShape + "</svg>\n", false) << QString();
        // Every byte order, as the file declares and marks it.
        for (const char *codec : {"UTF-16BE", "UTF-16LE", "UTF-32BE", "UTF-32LE"}) {
            // The first six characters, "UTF-16" or "UTF-32": the declaration leaves the byte
            // order to the mark.
            const QByteArray declared = QByteArray(codec).left(6);
            QTest::addRow("%s with its byte order mark, declaring %s", codec, declared.constData())
                << withMark("<?xml version=\"1.0\" encoding=\"" + declared + "\"?>\n" + kRoot + kShape + "</svg>\n", codec)
                << QString();
        }
        // References in an attribute list's defaults: expanded as the
        // DOCTYPE is read, and again on every element that takes them.
        {
            const QByteArray list = "<!ATTLIST g d CDATA \"" + QByteArray("&e;").repeated(400) + "\">\n";
            const QByteArray content = doctype(wide + list) + kRoot + kShape + "</svg>\n";
            QTest::newRow("references in an attribute's default") << content << expandsBeyond(4, content.size());
            const QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<!DOCTYPE svg [\n" + wide + list + "]>\n" +
                                    kRoot + kShape + "</svg>\n";
            const QByteArray big = withMark(text, "UTF-16BE");
            QTest::newRow("references in an attribute's default, UTF-16 big-endian") << big << expandsBeyond(4, big.size());
        }
        {
            const QByteArray content = doctype(wide + "<!ENTITY f \"&e;\">\n<!ATTLIST g d CDATA \"" +
                                               QByteArray("&f;").repeated(300) + "\">\n") +
                                       kRoot + kShape + "</svg>\n";
            QTest::newRow("an entity of references in an attribute's default") << content << expandsBeyond(5, content.size());
        }
        {
            const QByteArray content = doctype(wide + "<!ENTITY % l \"<!ATTLIST g d CDATA '" + QByteArray("&e;").repeated(100) +
                                               "'>\">\n" + QByteArray("%l;").repeated(10) + "\n") +
                                       kRoot + kShape + "</svg>\n";
            QTest::newRow("an attribute's default through a parameter entity") << content << expandsBeyond(5, content.size());
        }
        {
            QByteArray content = doctype(wide + "<!ATTLIST g d CDATA \"&e;\">\n") + kRoot;
            for (int i = 0; i < 400; ++i)
                content += "<g/>\n";
            content += kShape + "</svg>\n";
            const qint64 bound = content.size() + (1 << 20);
            QTest::newRow("an attribute's default on many elements")
                << content << expandsBeyond(int(6 + bound / 4000 + 1), content.size());
        }
        {
            // 100 elements of a 1,000-character default make 100,000 characters, well under the
            // bound.
            QByteArray content = doctype("<!ENTITY e \"" + QByteArray(1000, 'x') + "\">\n<!ATTLIST g d CDATA \"&e;\">\n") + kRoot;
            for (int i = 0; i < 100; ++i)
                content += "<g/>\n";
            content += kShape + "</svg>\n";
            QTest::newRow("an attribute's default within the bound") << content << QString();
        }
        // Inside comments and CDATA, &e; is plain text and is never expanded, so 800 of them cost
        // nothing.
        QTest::newRow("references in comments and CDATA")
            << doctype(wide) + kRoot + "<!-- " + QByteArray("&e;").repeated(400) + " -->\n<desc><![CDATA[" +
                   QByteArray("&e;").repeated(400) + "]]></desc>\n" + kShape + "</svg>\n"
            << QString();
        {
            QByteArray list = "<!ATTLIST g";
            // 100 declared attributes stay under the 256 limit even though each has an enumerated
            // type.
            for (int i = 0; i < 100; ++i)
                list += " a" + QByteArray::number(i) + " (p | q | r | s) #IMPLIED";
            QTest::newRow("100 attributes declared, each a choice")
                << doctype(list + ">\n") + kRoot + "<g/>\n" + kShape + "</svg>\n" << QString();
        }
        {
            QByteArray content = doctype(wide) + kRoot + kShape + "<desc>" + QByteArray("&e;").repeated(400000) + "</desc>\n</svg>\n";
            QTest::newRow("an entity in one text run") << content << expandsBeyond(7, content.size());
        }
        {
            QByteArray entities = "<!ENTITY a \"aaaaaaaaaa\">\n";
            for (char c = 'b'; c <= 'j'; ++c)
                entities += QByteArray("<!ENTITY ") + c + " \"" + (QByteArray("&") + char(c - 1) + ';').repeated(10) + "\">\n";
            const QByteArray content = doctype(entities) + kRoot + kShape + "<desc>&j;</desc>\n</svg>\n";
            QTest::newRow("nested entities") << content << expandsBeyond(16, content.size());
        }
        {
            const QByteArray content = kRoot + element(30000, "1") + kShape + "</svg>\n";
            QTest::newRow("many attributes on one element") << content << tooManyAttributes(2);
        }
        {
            const QByteArray content = kRoot + "<g>\n" + element(257, "") + "</g>\n" + kShape + "</svg>\n";
            QTest::newRow("one attribute over the limit") << content << tooManyAttributes(3);
        }
        {
            // Within what Qt's reader lets one reference expand to (4,096
            // characters), so that only the count refuses it.
            QByteArray attributes = element(300, "");
            attributes.chop(1); // the line end
            const QByteArray content =
                doctype("<!ENTITY t '" + attributes + "'>\n") + kRoot + kShape + "<g>\n&t;\n</g>\n</svg>\n";
            QTest::newRow("many attributes in an entity's element") << content << tooManyAttributes(8);
        }
        // Namespace declarations in force at once: the reader looks each
        // prefix up among all of them.
        {
            QByteArray outer = "<g", inner = "<g", sibling = "<g";
            for (int i = 0; i < 200; ++i) {
                outer += " xmlns:p" + QByteArray::number(i) + "=\"urn:" + QByteArray::number(i) + "\"";
                // Spaces around = and single quotes, so declarations are counted however they are
                // written.
                inner += " xmlns:q" + QByteArray::number(i) + " = 'urn:" + QByteArray::number(i) + "'";
                sibling += " xmlns:r" + QByteArray::number(i) + "=\"urn:" + QByteArray::number(i) + "\"";
            }
            QTest::newRow("namespace declarations in force")
                << kRoot + outer + ">\n" + inner + ">\n<p0:x q0:a=\"1\"/>\n</g>\n</g>\n" + kShape + "</svg>\n"
                << QString("line 3: more than 256 namespace declarations are in force, the limit");
            QTest::newRow("namespace declarations one after another")
                << kRoot + (sibling + "/>\n").repeated(100) + (sibling + "></g>\n").repeated(100) + outer + "/>\n" + kShape + "</svg>\n"
                << QString();
        }
        // What the DOCTYPE itself makes the reader build: parameter
        // entities expanded in it, attribute lists the reader checks every
        // element against.
        {
            const QByteArray content = doctype("<!ENTITY % d \"<!ENTITY x '" + QByteArray(3000, 'y') + "'>\">\n" +
                                               QByteArray("%d;").repeated(100000) + "\n") +
                                       kRoot + kShape + "</svg>\n";
            QTest::newRow("a parameter entity declaring an entity again and again")
                << content << expandsBeyond(4, content.size());
        }
        {
            QByteArray lists;
            for (int i = 0; i < 3000; ++i)
                lists += "<!ATTLIST g a" + QByteArray::number(i) + " CDATA \"v\">\n";
            const QByteArray content = doctype(lists) + kRoot + QByteArray("<g/>\n").repeated(3000) + kShape + "</svg>\n";
            QTest::newRow("attribute lists for every element") << content << tooManyDeclared(259);
        }
        // Within what Qt's reader expands one reference to.
        QByteArray list = "<!ATTLIST g";
        for (int i = 0; i < 270; ++i)
            list += " a" + QByteArray::number(i) + " CDATA 'v'";
        list += ">";
        QTest::newRow("attribute lists through a parameter entity")
            << doctype("<!ENTITY % l \"" + list + "\">\n%l;\n") + kRoot + "<g/>\n" + kShape + "</svg>\n"
            << tooManyDeclared(4);
        // &#60; is the character reference for "<", so the list is only complete once the
        // reference is expanded.
        QTest::newRow("attribute lists written by character references")
            << doctype("<!ENTITY % l \"&#60;" + list.mid(1) + "\">\n%l;\n") + kRoot + "<g/>\n" + kShape + "</svg>\n"
            << tooManyDeclared(4);
        // Three declared attributes over two elements, one of them brought in through a parameter
        // entity, stay within the bound.
        QTest::newRow("attribute lists within the bound")
            << doctype("<!ATTLIST g a CDATA 'v' b CDATA 'w'>\n<!ENTITY % l \"<!ATTLIST polyline c CDATA 'v'>\">\n%l;\n") + kRoot +
                   "<g/>\n" + kShape + "</svg>\n"
            << QString();
        {
            QByteArray content = kRoot;
            // The 256 limit is per element: 512,000 attributes in all still load.
            const QByteArray line = element(256, "1");
            for (int i = 0; i < 2000; ++i)
                content += line;
            content += kShape + "</svg>\n";
            QTest::newRow("256 attributes on each of 2,000 elements") << content << QString();
        }
        {
            // 1,000 references of 1,000 characters make 1,000,000, just under the 1,048,576 added
            // to the file's size.
            QByteArray content = doctype("<!ENTITY e \"" + QByteArray(1000, 'x') + "\">\n") + kRoot;
            for (int i = 0; i < 1000; ++i)
                content += "<g a=\"&e;\"/>\n";
            content += kShape + "</svg>\n";
            QTest::newRow("entities within the bound") << content << QString();
        }
    }
    void boundedRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, refused);
        // QTest::currentDataTag() gives the row's name; spaces become underscores in the file
        // name.
        const QString path = m_dir.filePath(QString("bounds%1.svg").arg(QTest::currentDataTag()).replace(' ', '_'));
        {
            // The file is closed at the end of this block, so its bytes are on disk before the
            // importer opens it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(content), qint64(content.size()));
        }
        // Each row is read both ways and must give the same result each time.
        for (bool normalise : {false, true}) {
            // Clears the first read's results so the second read's counts stand alone.
            SvgPendingStore::instance().deleteAndClear();
            NoOwner owner;
            ScriptedUserDialogs dialogs;
            bool loaded = false;
            {
                OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
                // Made after the importer, so the importer is built unbounded; destroyed before it
                // at the block's end, so only loadSvg runs under the limit.
                const AddressSpaceLimit limit(kHeadroomPerByte * std::uint64_t(content.size()) + kHeadroomFixed);
                // A limit that could not be set would let a row pass without any bound, so it
                // fails instead.
                QVERIFY(limit.isActive());
                loaded = importer.loadSvg(path, normalise);
            }
            // A load that succeeds may still have warned; one that fails reports an error.
            const QString told = loaded ? iotest::importWarning(dialogs) : iotest::importError(dialogs);
            if (refused.isEmpty()) {
                QVERIFY2(loaded, qPrintable(told));
                // Exactly the one polyline from kShape, on each read.
                QCOMPARE(SvgPendingStore::instance().loadedPolygons.size(), 1);
            } else {
                QVERIFY2(!loaded, qPrintable(told));
                QCOMPARE(told, refused);
                // A refused file leaves no points behind from what was read before the refusal.
                QVERIFY(SvgPendingStore::instance().loadedPoints.isEmpty());
            }
        }
    }

    // Memory that runs out all the same is told in the program's words.
    void outOfMemoryInOwnWords()
    {
#ifdef __SANITIZE_ADDRESS__
        // Under AddressSanitizer an allocation past the limit ends the process instead of
        // throwing, so the error message could not be checked.
        QSKIP("AddressSanitizer ends the program where new would throw std::bad_alloc");
#endif
        const QString path = m_dir.filePath("large.svg");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 200,000 polylines of 36 bytes each make a 7,200,000-byte file.
            QVERIFY(f.write(kRoot + kShape.repeated(200000) + "</svg>\n") > 0);
        }
        NoOwner owner;
        ScriptedUserDialogs dialogs;
        // Starts true, so the check below passes only if loadSvg itself returns false.
        bool loaded = true;
        {
            OpInpToVecImage importer("OpInpToVecImage_fromDrawing", &owner);
            // Only 1 MiB beyond what is already mapped, too little for the file's shapes, so an
            // allocation fails while reading.
            const AddressSpaceLimit limit(std::uint64_t(1) << 20);
            QVERIFY(limit.isActive());
            loaded = importer.loadSvg(path, false);
        }
        QVERIFY(!loaded);
        // The import must report the failure in its own message.
        QCOMPARE(iotest::importError(dialogs), QString("there is not enough memory."));
    }
};

// Adds this class to the tests that TestMain runs.
VX_REGISTER_TEST(TestSvgReadBounds)
#include "tst_svgreadbounds.moc"
