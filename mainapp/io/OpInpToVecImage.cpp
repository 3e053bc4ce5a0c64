/*
 * Reads one SVG file from disk and walks its drawing into the process-wide SvgPendingStore. It
 * keeps two limits and the last subject path in the program settings. readFile checks the path and
 * size and returns a zero-terminated buffer. normalisedText parses it under the nesting and
 * character limits, optionally applies style sheets, and writes it back out as text for the walk.
 * loadSvg records the store's list sizes first, so a failed load can drop exactly what it
 * appended; on success it warns about anything it left out. The caller then takes the elements
 * with takeLoadedElements and empties the store with clearLoadedElements.
 */
#include "io/OpInpToVecImage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QSettings>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>
#include <stdexcept>
#include <vector>

#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"
#include "drawing/FailureText.h"
#include "drawing/UserDialogs.h"
#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSpline.h"
#include "io/ExportGeometry.h"
#include "io/SvgLoadingContext.h"
#include "io/SvgPendingStore.h"
#include "io/SvgStyleSheets.h"
#include "io/SvgXmlDocument.h"

namespace {
// Setting names: the first holds the subject path and name, the other two hold the limits that
// storedLimit reads back.
const char kSettingKey[] = "_subjectPathAndName";
const char kMaxNestingDepthKey[] = "_maxNestingDepth";
const char kMaxFileSizeMBKey[] = "_maxFileSizeMB";

// A stored limit: a missing key gives the default, anything that is not a
// whole number the default, one below 1 gives 1 and one above the ceiling
// the ceiling, each of these with one warning. Raising a limit past what
// the program survives would bring back what the limit guards against.
int storedLimit(const QSettings &settings, const char *key, int defaultValue, int ceiling)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    // A stored text such as "abc" fails the conversion, so ok stays false and the default is kept.
    const qlonglong number = value.toLongLong(&ok);
    int limit = defaultValue;
    if (ok)
        limit = int(std::clamp<qlonglong>(number, 1, ceiling));
    // The warning fires both when the value was unreadable and when clamping changed it, so a
    // value already in range is used silently.
    if (!ok || limit != number)
        qWarning().noquote() << QString("Stored setting %1=%2 is not a whole number within 1..%3; using %4")
                                    .arg(key, value.toString())
                                    .arg(ceiling)
                                    .arg(limit);
    return limit;
}
// Shown shapes left out are listed up to this many; the rest are counted.
const int kRefusedListed = 20;

// Frees what one failed load appended to the store and forgets the working
// lists, so the next import hands over nothing foreign.
void dropElementsMadeSince(SvgPendingStore &store, int points, int lines, int polygons, int splines)
{
    // The list is trimmed from its back down to the size it had before the load. This relies on a
    // load only appending, so the first keep entries still belong to earlier loads.
    auto dropTail = [](auto &list, int keep) {
        while (list.size() > keep)
            delete list.takeLast();
    };
    dropTail(store.loadedLines, lines);
    dropTail(store.loadedPolygons, polygons);
    dropTail(store.loadedSplines, splines);
    dropTail(store.loadedPoints, points);
    // The working lists are cleared outright rather than trimmed to a count.
    store.openPolygonPoints.clear();
    store.lineEndPoints.clear();
}
} // namespace

// The settings are loaded here, so the limits and the path are in place before the first loadSvg.
OpInpToVecImage::OpInpToVecImage(const QString &name, VxGraphicsElementOwner *ownerDrawing)
    : OpInpToVec(name), m_ownerDrawing(ownerDrawing)
{
    loadSettings();
}

// The settings are written back only when persistsSettings() allows it.
OpInpToVecImage::~OpInpToVecImage()
{
    if (persistsSettings())
        saveSettings();
}

void OpInpToVecImage::loadSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    // A new subject object is created holding the stored value; it replaces any subject made
    // before.
    m_subjectPathAndName =
        std::make_unique<rx::BehaviorSubject<QString>>(settings.value(kSettingKey, true).toString());
    // Both limits pass through storedLimit, so values edited by hand in the settings still end up
    // within 1 and their ceiling.
    m_maxNestingDepth = storedLimit(settings, kMaxNestingDepthKey, kDefaultMaxNestingDepth, kMaxNestingDepthCeiling);
    m_maxFileSizeMB = storedLimit(settings, kMaxFileSizeMBKey, kDefaultMaxFileSizeMB, kMaxFileSizeMBCeiling);
}

void OpInpToVecImage::saveSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    // The limits need no check here: the setters and storedLimit both keep them within range.
    settings.setValue(kSettingKey, m_subjectPathAndName->getValue());
    settings.setValue(kMaxNestingDepthKey, m_maxNestingDepth);
    settings.setValue(kMaxFileSizeMBKey, m_maxFileSizeMB);
}

QString OpInpToVecImage::getSubjectPathAndName() const { return m_subjectPathAndName->getValue(); }

namespace {
// Why a file cannot be read, for the user.
QString openFailure(int error)
{
    // ENOENT and ENOTDIR both read as a missing file, and EACCES and EPERM as a permission
    // problem. Any other code uses the C library's text, decoded in the local 8-bit encoding.
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QCoreApplication::translate("Operator", "the file does not exist");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("Operator", "permission denied");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// Throws std::runtime_error; loadSvg catches it as std::exception and shows its text to the user.
[[noreturn]] void cannotOpen(const QString &path, const QString &why)
{
    throw std::runtime_error(
        QCoreApplication::translate("Operator", "cannot open file %1: %2").arg(path, why).toStdString());
}

// Closes the descriptor when the read ends, whichever way.
struct Descriptor {
    // A negative value marks a failed open, so the destructor has nothing to close. Because
    // cannotOpen throws, this destructor is what closes the file on every error path below.
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
} // namespace

std::vector<char> OpInpToVecImage::readFile(const QString &path, bool limited) const
{
    // An empty path is refused before open is tried, so the message says no name was given instead
    // of a system error.
    if (path.isEmpty())
        cannotOpen(path, QCoreApplication::translate("Operator", "no file name was given"));
    // Opened without waiting (a FIFO would block until a writer comes) and
    // checked on the open descriptor, so nothing but a regular file is read.
    const Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
        cannotOpen(path, openFailure(errno));
    // fstat works on the descriptor already opened, so the type and size checked are those of the
    // very file that is then read.
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        cannotOpen(path, openFailure(errno));
    // The folder case is tested before the general one to give the more specific message.
    if (S_ISDIR(info.st_mode))
        cannotOpen(path, QCoreApplication::translate("Operator", "it is a folder"));
    if (!S_ISREG(info.st_mode))
        cannotOpen(path, QCoreApplication::translate("Operator", "it is not a regular file (a pipe, device or socket)"));
    const qint64 size = qint64(info.st_size);
    // The limit is in bytes. At 64 MB it is 67,108,864, so a file of 67,108,865 bytes is refused
    // and reported as "64.0 MB, the limit is 64 MB".
    const qint64 limit = qint64(m_maxFileSizeMB) * 1024 * 1024;
    // When limited is false, no size limit applies.
    if (limited && size > limit)
        throw std::runtime_error(QCoreApplication::translate("Operator", "file too large: %1 MB, the limit is %2 MB")
                                     .arg(QLocale().toString(double(size) / (1024.0 * 1024.0), 'f', 1))
                                     .arg(m_maxFileSizeMB)
                                     .toStdString());
    // One byte more than the file, zero-filled, so the last byte stays '\0' as terminator;
    // normalisedText passes size() - 1 as the text length.
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\0');
    qint64 done = 0;
    // read may return fewer bytes than asked for, so the loop continues until the size taken from
    // fstat is filled. Bytes added to the file after fstat are not read.
    while (done < size) {
        const ssize_t n = ::read(file.fd, buffer.data() + done, std::size_t(size - done));
        // A read interrupted by a signal is retried rather than treated as an error.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            cannotOpen(path, openFailure(errno));
        // End of file before the expected size means the file shrank after fstat; this is reported
        // as an error instead of returning a short buffer.
        if (n == 0)
            cannotOpen(path, QCoreApplication::translate("Operator", "it became shorter while it was read"));
        done += n;
    }
    return buffer;
}

bool OpInpToVecImage::loadSvg(const QString &path, bool normalise)
{
    // An empty path returns false without any dialog, unlike the other failures.
    if (path.isEmpty())
        return false;
    SvgPendingStore &store = SvgPendingStore::instance();
    // These sizes are what dropElementsMadeSince trims back to if this load throws.
    const int points = store.loadedPoints.size();
    const int lines = store.loadedLines.size();
    const int polygons = store.loadedPolygons.size();
    const int splines = store.loadedSplines.size();
    QStringList refused;
    QMap<QString, int> leftOut;
    // Cleared on each load and filled by the walk, so the warning lists only this file's sizes.
    m_unusableSizes.clear();
    try {
        // The import always reads with the size limit on.
        QByteArray text = normalisedText(readFile(path, true), normalise);
        svgload::traverseDocument(text.data(), std::size_t(text.size()), store, m_maxNestingDepth, &refused, &leftOut,
                                  &m_unusableSizes);
    } catch (const std::exception &e) {
        // Rollback comes before the dialog, so the store already holds only earlier loads while
        // the user reads the message.
        dropElementsMadeSince(store, points, lines, polygons, splines);
        // Memory running out is told in the program's words; the library's
        // text stays in the log.
        if (vx::isOutOfMemory(e))
            std::cerr << "SVG load ran out of memory: " << e.what() << "\n";
        report(vx::isOutOfMemory(e) ? vx::failureReason(e) : QString::fromStdString(e.what()));
        return false;
    }
    // Left-out shapes, kinds or sizes give a warning but still count as success.
    if (!refused.isEmpty() || !leftOut.isEmpty() || !m_unusableSizes.isEmpty())
        reportLeftOut(refused, leftOut, m_unusableSizes);
    return true;
}

// The file is taken by value so that its buffer can be freed once parsed, before style sheets and
// writing add their own memory.
QByteArray OpInpToVecImage::normalisedText(std::vector<char> file, bool applyStyleSheets) const
{
    svgload::XmlLimits limits;
    limits.maxDepth = m_maxNestingDepth;
    // Entities may not make more text of the file than the file may hold,
    // nor add more characters than the file has, beyond a mebibyte.
    limits.maxCharacters = qint64(m_maxFileSizeMB) * 1024 * 1024;
    // The minus one drops the terminator. For a 10 MiB file under a 64 MB limit, this gives min(64
    // MiB, 10 MiB + 1 MiB), which is 11 MiB of entity text.
    limits.maxEntityCharacters = std::min<qint64>(limits.maxCharacters, qint64(file.size() - 1) + (1 << 20));
    svgload::XmlDocument document = svgload::readXml(file.data(), file.size() - 1, limits);
    // Swapping with an empty vector releases the buffer's capacity; clear() alone would keep it.
    std::vector<char>().swap(file);
    if (applyStyleSheets)
        svgload::applyStyleSheets(document);
    // This step runs whether or not style sheets were applied.
    svgload::dropImportantMarks(document);
    return svgload::writeXml(document);
}

// The message goes to standard error as well as to a modal dialog without a parent window.
void OpInpToVecImage::report(const QString &what)
{
    std::cerr << "Error loading SVG: " << what.toStdString() << "\n";
    UserDialogs::instance()->critical(nullptr, QCoreApplication::translate("Operator", "Error loading SVG file"),
                                      QCoreApplication::translate("Operator", "Error:") + "\n" + what);
}

void OpInpToVecImage::reportLeftOut(const QStringList &refused, const QMap<QString, int> &leftOut,
                                    const QStringList &unusableSizes)
{
    // Up to three sections, always in the order sizes, unread kinds, refused shapes, separated by
    // blank lines.
    QStringList sections;
    if (!unusableSizes.isEmpty()) {
        for (const QString &size : unusableSizes)
            std::cerr << "SVG size not used: " << size.toStdString() << "\n";
        sections << QCoreApplication::translate("Operator",
                                                "This size cannot be used, so the drawing is not scaled by it:") +
                        "\n" + unusableSizes.join('\n');
    }
    if (!leftOut.isEmpty()) {
        QStringList kinds;
        QStringList logged;
        // The dialog formats counts for the user's locale, for example 1234 as "1,234" in English,
        // while the log keeps plain digits.
        const QLocale locale;
        // QMap iterates in key order, so element kinds appear sorted by name.
        for (auto it = leftOut.cbegin(); it != leftOut.cend(); ++it) {
            kinds << it.key() + QStringLiteral(": ") + locale.toString(it.value());
            logged << it.key() + QStringLiteral(": ") + QString::number(it.value());
        }
        std::cerr << "SVG elements not read: " << logged.join(QStringLiteral(", ")).toStdString() << "\n";
        sections << QCoreApplication::translate(
                        "Operator", "These elements were not loaded (the import reads lines, polylines, polygons and paths only):") +
                        "\n" + kinds.join('\n');
    }
    if (!refused.isEmpty()) {
        for (const QString &line : refused)
            std::cerr << "SVG shape left out: " << line.toStdString() << "\n";
        // With 25 refused shapes the dialog lists 20 and adds "... and 5 more"; the log above
        // still gets all 25.
        QStringList listed = refused.mid(0, kRefusedListed);
        if (refused.size() > kRefusedListed)
            listed << QCoreApplication::translate("Operator", "... and %n more", nullptr, refused.size() - kRefusedListed);
        sections << QCoreApplication::translate("Operator", "These shapes were left out:") + "\n" + listed.join('\n');
    }
    UserDialogs::instance()->warning(nullptr, QCoreApplication::translate("Operator", "Loading SVG file"),
                                     sections.join(QStringLiteral("\n\n")));
}

namespace {
// A number as SVG writes it: no inf, nan, hexadecimal or locale commas.
bool readNumber(const QString &text, double *value)
{
    // The pattern accepts forms such as "1.5e3", ".5" and "5.", and rejects "1,5", "inf", "0x10"
    // and any surrounding spaces.
    static const QRegularExpression kNumber(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!kNumber.match(text).hasMatch())
        return false;
    bool ok = false;
    *value = text.toDouble(&ok);
    // A value that overflows, such as "1e999", is refused by the ok flag or by isfinite.
    return ok && std::isfinite(*value);
}

// An extent the copy can be drawn at: above 0 and within the range every
// export keeps to (the canvas size is a whole number).
bool usableExtent(double value) { return value > 0.0 && value <= ExportGeometry::kCoordinateLimit; }

// A width or height in pixels, 96 to the inch: the file's user unit, which
// the walk of the file as it is keeps too.
bool readLength(QString text, double *pixels)
{
    static const struct {
        const char *unit;
        double millimetres;
    } kAbsolute[] = {{"mm", 1.0}, {"cm", 10.0}, {"in", 25.4}, {"pt", 25.4 / 72.0}, {"pc", 25.4 / 6.0}};
    // Trimmed first, so the unit suffix test and the number pattern see no surrounding spaces.
    text = text.trimmed();
    double millimetresPerUnit = 0.0;
    // With "px" the factor stays 0, meaning the number is already in user units.
    if (text.endsWith(QLatin1String("px"))) {
        text.chop(2);
    } else {
        // Every listed unit is two letters long, which is why chop(2) is right for each of them.
        // Text with no matching unit, such as "50%" or "2em", goes to readNumber unchanged and
        // fails there.
        for (const auto &absolute : kAbsolute)
            if (text.endsWith(QLatin1String(absolute.unit))) {
                text.chop(2);
                millimetresPerUnit = absolute.millimetres;
                break;
            }
    }
    double value = 0.0;
    if (!readNumber(text, &value))
        return false;
    *pixels = millimetresPerUnit > 0.0 ? value * millimetresPerUnit * 96.0 / 25.4 : value;
    return usableExtent(*pixels);
}

// Rounding up means the canvas never cuts off a fractional edge: 37.8 × 300.5 gives 38 × 301.
QSize canvasFor(double width, double height) { return QSize(int(std::ceil(width)), int(std::ceil(height))); }

// Rebuilds an attribute as it appeared in the file, for example width="50%", for the warning.
QString attributeText(const char *name, const QString &value) { return QStringLiteral("%1=\"%2\"").arg(name, value); }
} // namespace

OpInpToVecImage::GeneratorGeometry OpInpToVecImage::generatorGeometry(const QString &width, const QString &height,
                                                                      const QString &viewBox)
{
    // The view box is tried first, then width and height together; the default SizeFrom stays only
    // when neither yields a size and nothing was unusable.
    GeneratorGeometry g;
    // Four numbers, apart by white space and/or one comma.
    if (!viewBox.trimmed().isEmpty()) {
        const QStringList parts =
            viewBox.trimmed().split(QRegularExpression(QStringLiteral("\\s*,\\s*|\\s+")), Qt::KeepEmptyParts);
        double n[4] = {};
        bool ok = parts.size() == 4;
        for (int i = 0; ok && i < 4; ++i)
            ok = readNumber(parts.at(i), &n[i]);
        // For example, "10 20 300.5 200" gives size 301×200, viewBox (0,0,301,200) and
        // rendererViewBox (10,20,301,200). Both boxes use the rounded size.
        if (ok && ExportGeometry::fits(n[0]) && ExportGeometry::fits(n[1]) && usableExtent(n[2]) && usableExtent(n[3])) {
            g.sizeFrom = GeneratorGeometry::SizeFrom::ViewBox;
            g.size = canvasFor(n[2], n[3]);
            g.hasViewBox = true;
            g.viewBox = QRectF(QPointF(0.0, 0.0), QSizeF(g.size));
            // The origin is dropped: the view box's corner lands on the copy's.
            g.rendererViewBox = QRectF(QPointF(n[0], n[1]), QSizeF(g.size));
            return g;
        }
        // A bad view box is recorded but does not stop the attempt with width and height; when
        // those work, the result is Attributes and the view box is still listed as unusable.
        g.unusable << attributeText("viewBox", viewBox);
    }
    const bool hasWidth = !width.trimmed().isEmpty();
    const bool hasHeight = !height.trimmed().isEmpty();
    // Only the pair counts: a width without a height, or the reverse, gives no size and adds
    // nothing to unusable.
    if (hasWidth && hasHeight) {
        double w = 0.0, h = 0.0;
        const bool widthOk = readLength(width, &w);
        const bool heightOk = readLength(height, &h);
        if (widthOk && heightOk) {
            g.sizeFrom = GeneratorGeometry::SizeFrom::Attributes;
            g.size = canvasFor(w, h);
            g.rendererViewBox = QRectF(QPointF(0.0, 0.0), QSizeF(g.size));
            return g;
        }
        if (!widthOk)
            g.unusable << attributeText("width", width);
        if (!heightOk)
            g.unusable << attributeText("height", height);
    }
    // Any unusable attribute, even when width and height are simply missing, leads to a fixed
    // 500×500 canvas.
    if (!g.unusable.isEmpty()) {
        // Not scaled by what cannot be used: one unit of the file is one of the copy.
        g.sizeFrom = GeneratorGeometry::SizeFrom::FileUnits;
        g.size = QSize(500, 500);
        g.rendererViewBox = QRectF(0.0, 0.0, 500.0, 500.0);
    } else if (!hasWidth && !hasHeight) {
        g.sizeFrom = GeneratorGeometry::SizeFrom::SceneRect;
    }
    return g;
}

QHash<QUuid, VxGraphicsElement *> OpInpToVecImage::takeLoadedElements()
{
    SvgPendingStore &store = SvgPendingStore::instance();
    // Sized once: growing by rehashing would hold two bucket arrays at the peak.
    store.loadedElements.reserve(store.loadedElements.size() + store.loadedPoints.size() + store.loadedLines.size() +
                                 store.loadedPolygons.size() + store.loadedSplines.size());
    for (VxGraphicsElementPoint *p : store.loadedPoints) {
        // Only points change owner here; lines, polygons and splines are inserted as they are.
        p->setOwner(m_ownerDrawing);
        // An id that is already present is overwritten, so only one element per id is handed over.
        store.loadedElements.insert(p->getId(), p);
    }
    for (VxGraphicsElementLine *e : store.loadedLines)
        store.loadedElements.insert(e->getId(), e);
    for (VxGraphicsElementPolygon *e : store.loadedPolygons)
        store.loadedElements.insert(e->getId(), e);
    for (VxGraphicsElementSpline *e : store.loadedSplines)
        store.loadedElements.insert(e->getId(), e);
    // The hash is returned by value while the store keeps its lists until clearLoadedElements is
    // called.
    return store.loadedElements;
}

void OpInpToVecImage::clearLoadedElements() { SvgPendingStore::instance().clearLists(); }
