#include "io/OpInpToVecImage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QVector>
#include <QXmlStreamReader>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <limits>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <stdexcept>
#include <vector>

#include "settings/AppSettings.h"
#include "settings/ProgramSettings.h"
#include "drawing/UserDialogs.h"
#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSpline.h"
#include "io/ExportGeometry.h"
#include "io/SvgErrorTexts.h"
#include "io/SvgLeftOut.h"
#include "io/SvgLoadingContext.h"
#include "io/SvgPendingStore.h"
#include "io/SvgQtDrawing.h"

namespace {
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
    const qlonglong number = value.toLongLong(&ok);
    int limit = defaultValue;
    if (ok)
        limit = int(std::clamp<qlonglong>(number, 1, ceiling));
    if (!ok || limit != number)
        qWarning().noquote() << QString("Stored setting %1=%2 is not a whole number within 1..%3; using %4")
                                    .arg(key, value.toString())
                                    .arg(ceiling)
                                    .arg(limit);
    return limit;
}
const char kTempFileName[] = "TempSVG.svg";
// Shown shapes left out are listed up to this many; the rest are counted.
const int kRefusedListed = 20;

// Qt's SVG renderer cuts long paths with a warning only; while it renders,
// the warning is caught so the cut cannot pass unnoticed.
QtMessageHandler g_previousHandler = nullptr;
bool g_pathCut = false;
void catchPathCut(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("path truncated")))
        g_pathCut = true;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// Offset of the first byte that is not part of well-formed UTF-8 (no
// overlong forms, surrogates or code points above U+10FFFF), or -1.
int firstInvalidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const int n = bytes.size();
    int i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // range of the second byte
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else {
            return i;
        }
        if (i + length > n || p[i + 1] < low || p[i + 1] > high)
            return i;
        for (int k = 2; k < length; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return i;
        i += length;
    }
    return -1;
}

// Line and column (in characters, from 1) of a byte offset in UTF-8 text;
// a line ends at LF, CR LF or a lone CR, as XML counts them.
void lineAndColumn(const QByteArray &bytes, int offset, qint64 *line, qint64 *column)
{
    *line = 1;
    *column = 1;
    for (int i = 0; i < offset; ++i) {
        const char c = bytes.at(i);
        if (c == '\n' || (c == '\r' && (i + 1 >= bytes.size() || bytes.at(i + 1) != '\n'))) {
            ++*line;
            *column = 1;
        } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++*column;
        }
    }
}

// Frees what one failed load appended to the store and forgets the working
// lists, so the next import hands over nothing foreign.
void dropElementsMadeSince(SvgPendingStore &store, int points, int lines, int polygons, int splines)
{
    auto dropTail = [](auto &list, int keep) {
        while (list.size() > keep)
            delete list.takeLast();
    };
    dropTail(store.loadedLines, lines);
    dropTail(store.loadedPolygons, polygons);
    dropTail(store.loadedSplines, splines);
    dropTail(store.loadedPoints, points);
    store.openPolygonPoints.clear();
    store.lineEndPoints.clear();
}
} // namespace

OpInpToVecImage::OpInpToVecImage(const QString &name, VxGraphicsElementOwner *ownerDrawing)
    : OpInpToVec(name), m_ownerDrawing(ownerDrawing)
{
    loadSettings();
}

OpInpToVecImage::~OpInpToVecImage()
{
    if (persistsSettings())
        saveSettings();
}

void OpInpToVecImage::loadSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    m_subjectPathAndName =
        std::make_unique<rx::BehaviorSubject<QString>>(settings.value(kSettingKey, true).toString());
    m_maxNestingDepth = storedLimit(settings, kMaxNestingDepthKey, kDefaultMaxNestingDepth, kMaxNestingDepthCeiling);
    m_maxFileSizeMB = storedLimit(settings, kMaxFileSizeMBKey, kDefaultMaxFileSizeMB, kMaxFileSizeMBCeiling);
}

void OpInpToVecImage::saveSettings()
{
    vx::ProgramSettings settings(vx::kOrganisation, vx::kApplication);
    settings.setValue(kSettingKey, m_subjectPathAndName->getValue());
    settings.setValue(kMaxNestingDepthKey, m_maxNestingDepth);
    settings.setValue(kMaxFileSizeMBKey, m_maxFileSizeMB);
}

QString OpInpToVecImage::getSubjectPathAndName() const { return m_subjectPathAndName->getValue(); }

namespace {
// Why a file cannot be read, for the user.
QString openFailure(int error)
{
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

[[noreturn]] void cannotOpen(const QString &path, const QString &why)
{
    throw std::runtime_error(
        QCoreApplication::translate("Operator", "cannot open file %1: %2").arg(path, why).toStdString());
}

// Closes the descriptor when the read ends, whichever way.
struct Descriptor {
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
    if (path.isEmpty())
        cannotOpen(path, QCoreApplication::translate("Operator", "no file name was given"));
    // Opened without waiting (a FIFO would block until a writer comes) and
    // checked on the open descriptor, so nothing but a regular file is read.
    const Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
        cannotOpen(path, openFailure(errno));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        cannotOpen(path, openFailure(errno));
    if (S_ISDIR(info.st_mode))
        cannotOpen(path, QCoreApplication::translate("Operator", "it is a folder"));
    if (!S_ISREG(info.st_mode))
        cannotOpen(path, QCoreApplication::translate("Operator", "it is not a regular file (a pipe, device or socket)"));
    const qint64 size = qint64(info.st_size);
    const qint64 limit = qint64(m_maxFileSizeMB) * 1024 * 1024;
    if (limited && size > limit)
        throw std::runtime_error(QCoreApplication::translate("Operator", "file too large: %1 MB, the limit is %2 MB")
                                     .arg(QLocale().toString(double(size) / (1024.0 * 1024.0), 'f', 1))
                                     .arg(m_maxFileSizeMB)
                                     .toStdString());
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\0');
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::read(file.fd, buffer.data() + done, std::size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            cannotOpen(path, openFailure(errno));
        if (n == 0)
            cannotOpen(path, QCoreApplication::translate("Operator", "it became shorter while it was read"));
        done += n;
    }
    return buffer;
}

bool OpInpToVecImage::loadSvg(const QString &path, bool normalise)
{
    if (path.isEmpty())
        return false;
    SvgPendingStore &store = SvgPendingStore::instance();
    const int points = store.loadedPoints.size();
    const int lines = store.loadedLines.size();
    const int polygons = store.loadedPolygons.size();
    const int splines = store.loadedSplines.size();
    QStringList refused;
    QMap<QString, int> leftOut;
    int textAsOutlines = 0;
    QStringList refusedBeforeQt;
    m_unusableSizes.clear();
    try {
        // The limits hold for the user's file whichever way it is read. Our own
        // export is read as it is: Qt's renderer would move it to the origin
        // of its view box.
        std::vector<char> buffer = readFile(path, true);
        svgload::checkNesting(buffer.data(), buffer.size() - 1, m_maxNestingDepth);
        const bool drawnByQt = normalise && !svgload::writtenByOwnExport(buffer.data());
        if (drawnByQt) {
            // Qt's renderer draws text as the outlines of its letters, which
            // then load as shapes: counted in the user's file.
            textAsOutlines = svgload::countShownText(buffer.data());
            // Shapes the walk of the file leaves out are left out before Qt
            // draws it: Qt would drop points it cannot hold or refuse the
            // whole file, and could not name the line. They stay in the
            // document as hidden stand-ins, so CSS selects as in the file.
            // When the walk cannot read the file, Qt's copy is all there is.
            svgload::FarShapes far;
            try {
                far = svgload::findFarShapes(buffer.data(), buffer.size() - 1, m_maxNestingDepth);
            } catch (const std::bad_alloc &) {
                throw;
            } catch (const std::exception &) {
                // Read by Qt alone: its copy names what it finds, without the line.
            }
            refusedBeforeQt = far.named;
            const QByteArray rendererInput = svgload::markForQtRenderer(buffer.data(), buffer.size() - 1, far.ranges);
            std::vector<char>().swap(buffer);
            const QString source = normaliseSvgText(path, rendererInput);
            if (source.isEmpty())
                throw std::runtime_error(
                    (m_normaliseError.isEmpty()
                         ? QCoreApplication::translate("Operator", "the copy drawn by Qt's SVG renderer could not be written")
                         : m_normaliseError)
                        .toStdString());
            buffer = readFile(source, false);
        }
        svgload::traverseDocument(buffer.data(), buffer.size() - 1, store, m_maxNestingDepth, &refused, &leftOut,
                                  drawnByQt, drawnByQt ? nullptr : &m_unusableSizes);
        refused = refusedBeforeQt + refused;
    } catch (const std::exception &e) {
        dropElementsMadeSince(store, points, lines, polygons, splines);
        report(QString::fromStdString(e.what()));
        return false;
    }
    if (!refused.isEmpty() || !leftOut.isEmpty() || textAsOutlines > 0 || !m_unusableSizes.isEmpty())
        reportLeftOut(refused, leftOut, textAsOutlines, m_unusableSizes);
    return true;
}

void OpInpToVecImage::report(const QString &what)
{
    std::cerr << "Error loading SVG: " << what.toStdString() << "\n";
    UserDialogs::instance()->critical(nullptr, QCoreApplication::translate("Operator", "Error loading SVG file"),
                                      QCoreApplication::translate("Operator", "Error:") + "\n" + what);
}

void OpInpToVecImage::reportLeftOut(const QStringList &refused, const QMap<QString, int> &leftOut, int textAsOutlines,
                                    const QStringList &unusableSizes)
{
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
        const QLocale locale;
        for (auto it = leftOut.cbegin(); it != leftOut.cend(); ++it) {
            kinds << it.key() + QStringLiteral(": ") + locale.toString(it.value());
            logged << it.key() + QStringLiteral(": ") + QString::number(it.value());
        }
        std::cerr << "SVG elements not read: " << logged.join(QStringLiteral(", ")).toStdString() << "\n";
        sections << QCoreApplication::translate(
                        "Operator", "These elements were not loaded (the import reads lines, polylines, polygons and paths only):") +
                        "\n" + kinds.join('\n');
    }
    if (textAsOutlines > 0) {
        std::cerr << "SVG text loaded as outlines: " << textAsOutlines << "\n";
        sections << QCoreApplication::translate("Operator", "This text was loaded as the outlines of its letters:") +
                        "\ntext: " + QLocale().toString(textAsOutlines);
    }
    if (!refused.isEmpty()) {
        for (const QString &line : refused)
            std::cerr << "SVG shape left out: " << line.toStdString() << "\n";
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
    static const QRegularExpression kNumber(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!kNumber.match(text).hasMatch())
        return false;
    bool ok = false;
    *value = text.toDouble(&ok);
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
    text = text.trimmed();
    double millimetresPerUnit = 0.0;
    if (text.endsWith(QLatin1String("px"))) {
        text.chop(2);
    } else {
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

QSize canvasFor(double width, double height) { return QSize(int(std::ceil(width)), int(std::ceil(height))); }

QString attributeText(const char *name, const QString &value) { return QStringLiteral("%1=\"%2\"").arg(name, value); }

// The text without the given attributes (as attributeText writes them) on
// its svg elements; every other byte stays as it is.
QByteArray withoutSizes(const QByteArray &text, const QStringList &attributes)
{
    // Latin-1 maps every byte to one character and back.
    QString out = QString::fromLatin1(text);
    static const QRegularExpression kSvgTag(QStringLiteral("<([A-Za-z_][\\w.-]*:)?svg\\b[^>]*>"));
    static const QRegularExpression kAttribute(QStringLiteral("^(\\w+)=\"(.*)\"$"));
    QVector<QRegularExpression> dropped;
    for (const QString &attribute : attributes) {
        const QRegularExpressionMatch m = kAttribute.match(attribute);
        if (m.hasMatch())
            dropped << QRegularExpression(QStringLiteral("\\s%1\\s*=\\s*([\"'])%2\\1")
                                              .arg(m.captured(1), QRegularExpression::escape(m.captured(2))));
    }
    int from = 0;
    for (QRegularExpressionMatch tag = kSvgTag.match(out, from); tag.hasMatch(); tag = kSvgTag.match(out, from)) {
        QString element = tag.captured();
        for (const QRegularExpression &attribute : dropped)
            element.remove(attribute);
        if (element.size() != tag.capturedLength())
            out.replace(tag.capturedStart(), tag.capturedLength(), element);
        from = tag.capturedStart() + element.size();
    }
    return out.toLatin1();
}
} // namespace

OpInpToVecImage::GeneratorGeometry OpInpToVecImage::generatorGeometry(const QString &width, const QString &height,
                                                                      const QString &viewBox)
{
    GeneratorGeometry g;
    // Four numbers, apart by white space and/or one comma.
    if (!viewBox.trimmed().isEmpty()) {
        const QStringList parts =
            viewBox.trimmed().split(QRegularExpression(QStringLiteral("\\s*,\\s*|\\s+")), Qt::KeepEmptyParts);
        double n[4] = {};
        bool ok = parts.size() == 4;
        for (int i = 0; ok && i < 4; ++i)
            ok = readNumber(parts.at(i), &n[i]);
        if (ok && ExportGeometry::fits(n[0]) && ExportGeometry::fits(n[1]) && usableExtent(n[2]) && usableExtent(n[3])) {
            g.sizeFrom = GeneratorGeometry::SizeFrom::ViewBox;
            g.size = canvasFor(n[2], n[3]);
            g.hasViewBox = true;
            g.viewBox = QRectF(QPointF(0.0, 0.0), QSizeF(g.size));
            // The origin is dropped: the view box's corner lands on the copy's.
            g.rendererViewBox = QRectF(QPointF(n[0], n[1]), QSizeF(g.size));
            return g;
        }
        g.unusable << attributeText("viewBox", viewBox);
    }
    const bool hasWidth = !width.trimmed().isEmpty();
    const bool hasHeight = !height.trimmed().isEmpty();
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

QString OpInpToVecImage::normalisedDescription(const QString &path)
{
    QString stripped = path;
    stripped.remove(QRegularExpression(QStringLiteral("([.]\\w+)")));
    // The name is the user's, the description is markup: escape it.
    return (QStringLiteral("Velorix - Temporary created SVG from 'QSvgRenderer': ") + QFileInfo(stripped).fileName())
        .toHtmlEscaped();
}

QString OpInpToVecImage::normaliseSvg(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray text = file.readAll();
    file.close();
    return normaliseSvgText(path, svgload::markForQtRenderer(text.constData(), std::size_t(text.size()), {}));
}

QString OpInpToVecImage::normaliseSvgText(const QString &path, const QByteArray &rendererInput)
{
    m_normaliseError.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QString viewBox, width, height;
    bool hasSvgElement = false;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("svg"))
            continue;
        hasSvgElement = true;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.hasAttribute(QLatin1String("viewBox")))
            viewBox = QString::fromLatin1(attributes.value(QLatin1String("viewBox")).toLatin1());
        if (attributes.hasAttribute(QLatin1String("width")))
            width = QString::fromLatin1(attributes.value(QLatin1String("width")).toLatin1());
        if (attributes.hasAttribute(QLatin1String("height")))
            height = QString::fromLatin1(attributes.value(QLatin1String("height")).toLatin1());
    }
    file.close();
    // Qt's renderer draws what it read up to an XML error (a truncated file,
    // an entity bomb): that is a failed load, not a smaller drawing.
    if (reader.hasError()) {
        qint64 line = reader.lineNumber();
        qint64 column = reader.columnNumber();
        // The reader decodes a whole block before it reads it and reports a
        // bad byte where the block starts: find the byte itself.
        // Qt's own text, as its translation shows it (not one of ours).
        static const char *const kQtContext = "QXmlStream";
        static const char *const kBadEncoding = "Encountered incorrectly encoded content.";
        if (reader.errorString() == QCoreApplication::translate(kQtContext, kBadEncoding)) {
            QByteArray bytes;
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
            const int bad = firstInvalidUtf8(bytes);
            if (bad >= 0)
                lineAndColumn(bytes, bad, &line, &column);
        }
        m_normaliseError = svgload::xmlError(line, column, reader.errorString());
        return QString();
    }

    // A private folder: no one else can plant the file that is read back,
    // and no earlier import's copy can stand in for a failed write.
    m_tempDir = std::make_unique<QTemporaryDir>();
    if (!m_tempDir->isValid())
        return QString();
    const QString tempPath = m_tempDir->filePath(QLatin1String(kTempFileName));

    GeneratorGeometry geometry = generatorGeometry(width, height, viewBox);
    g_pathCut = false;
    g_previousHandler = qInstallMessageHandler(catchPathCut);
    // On the heap: its document is freed before the copy is written.
    auto renderer = std::make_unique<QSvgRenderer>();
    if (rendererInput.isNull())
        renderer->load(path);
    else
        renderer->load(rendererInput);
    // Qt's renderer refuses a document whose size it cannot hold; without
    // that size it reads the rest, drawn at the file's own scale below.
    if (!renderer->isValid() && !geometry.unusable.isEmpty()) {
        QByteArray text = rendererInput;
        if (text.isNull() && file.open(QIODevice::ReadOnly)) {
            text = file.readAll();
            file.close();
        }
        renderer->load(withoutSizes(text, geometry.unusable));
    }
    qInstallMessageHandler(g_previousHandler);
    if (g_pathCut) {
        m_normaliseError = QCoreApplication::translate("Operator",
                                                       "a path is longer than Qt's SVG renderer reads (it would be "
                                                       "cut); load the file without CSS styling");
        return QString();
    }
    if (hasSvgElement && !renderer->isValid()) {
        m_normaliseError = QCoreApplication::translate("Operator", "Qt's SVG renderer cannot read the file");
        return QString();
    }
    if (geometry.sizeFrom == GeneratorGeometry::SizeFrom::SceneRect ||
        geometry.sizeFrom == GeneratorGeometry::SizeFrom::Default) {
        // The extent Qt's renderer finds for the drawing, at its own scale;
        // the file's origin stays the copy's, as the walk of the file keeps it.
        const QRectF own = renderer->viewBoxF();
        if (ExportGeometry::fits(own.left()) && ExportGeometry::fits(own.top()) && usableExtent(own.width()) &&
            usableExtent(own.height())) {
            geometry.size = canvasFor(own.width(), own.height());
            geometry.rendererViewBox = QRectF(QPointF(0.0, 0.0), QSizeF(geometry.size));
        } else {
            geometry.size = QSize(500, 500);
            geometry.rendererViewBox = QRectF(0.0, 0.0, 500.0, 500.0);
        }
    }
    m_unusableSizes = geometry.unusable;
    if (geometry.rendererViewBox.isValid())
        renderer->setViewBox(geometry.rendererViewBox);
    // Our own paint device records what Qt draws, every digit of it, one
    // element per shape (SvgQtDrawing.h).
    const QByteArray copy = svgload::recordQtDrawing(*renderer, geometry.size, QLatin1String(kTempFileName),
                                                     normalisedDescription(path));
    renderer.reset();
    QFile out(tempPath);
    if (copy.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(copy) != copy.size() || !out.flush())
        return QString();
    out.close();
    return tempPath;
}

QHash<QUuid, VxGraphicsElement *> OpInpToVecImage::takeLoadedElements()
{
    SvgPendingStore &store = SvgPendingStore::instance();
    // Sized once: growing by rehashing would hold two bucket arrays at the peak.
    store.loadedElements.reserve(store.loadedElements.size() + store.loadedPoints.size() + store.loadedLines.size() +
                                 store.loadedPolygons.size() + store.loadedSplines.size());
    for (VxGraphicsElementPoint *p : store.loadedPoints) {
        p->setOwner(m_ownerDrawing);
        store.loadedElements.insert(p->getId(), p);
    }
    for (VxGraphicsElementLine *e : store.loadedLines)
        store.loadedElements.insert(e->getId(), e);
    for (VxGraphicsElementPolygon *e : store.loadedPolygons)
        store.loadedElements.insert(e->getId(), e);
    for (VxGraphicsElementSpline *e : store.loadedSplines)
        store.loadedElements.insert(e->getId(), e);
    return store.loadedElements;
}

void OpInpToVecImage::clearLoadedElements() { SvgPendingStore::instance().clearLists(); }
