#include "io/OpInpToVecImage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsSvgItem>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "drawing/AppSettings.h"
#include "drawing/ProgramSettings.h"
#include "drawing/UserDialogs.h"
#include "drawing/VxGraphicsElementLine.h"
#include "drawing/VxGraphicsElementPoint.h"
#include "drawing/VxGraphicsElementPolygon.h"
#include "drawing/VxGraphicsElementSpline.h"
#include "io/SvgLoadingContext.h"
#include "io/SvgPendingStore.h"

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

std::vector<char> OpInpToVecImage::readFile(const QString &path, const std::string &shownPath, bool limited) const
{
    // A directory or device opens as a stream but has no size to read.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw std::runtime_error("cannot open file " + shownPath);
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::in | std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open file " + shownPath);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        throw std::runtime_error("cannot open file " + shownPath);
    const std::streamoff limit = std::streamoff(m_maxFileSizeMB) * 1024 * 1024;
    if (limited && size > limit)
        throw std::runtime_error(QStringLiteral("file too large: %1 MB, the limit is %2 MB")
                                     .arg(double(size) / (1024.0 * 1024.0), 0, 'f', 1)
                                     .arg(m_maxFileSizeMB)
                                     .toStdString());
    in.seekg(0, std::ios::beg);
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\0');
    in.read(buffer.data(), size);
    if (in.gcount() != size)
        throw std::runtime_error("cannot open file " + shownPath);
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
    try {
        // The limits hold for the user's file whichever way it is read; with
        // normalisation an unreadable input names no path (the copy's is empty).
        std::vector<char> buffer = readFile(path, normalise ? std::string() : path.toStdString(), true);
        svgload::checkNesting(buffer.data(), buffer.size() - 1, m_maxNestingDepth);
        if (normalise) {
            std::vector<char>().swap(buffer);
            const QString source = normaliseSvg(path);
            if (source.isEmpty() && !m_normaliseError.isEmpty())
                throw std::runtime_error(m_normaliseError.toStdString());
            buffer = readFile(source, source.toStdString(), false);
        }
        svgload::traverseDocument(buffer.data(), buffer.size() - 1, store, m_maxNestingDepth, &refused);
    } catch (const std::exception &e) {
        dropElementsMadeSince(store, points, lines, polygons, splines);
        report(QString::fromStdString(e.what()));
        return false;
    }
    if (!refused.isEmpty())
        reportRefused(refused);
    return true;
}

void OpInpToVecImage::report(const QString &what)
{
    std::cerr << "Error loading SVG: " << what.toStdString() << "\n";
    UserDialogs::instance()->critical(nullptr, QCoreApplication::translate("Operator", "Error loading SVG file"),
                                      QCoreApplication::translate("Operator", "Error:") + "\n" + what);
}

void OpInpToVecImage::reportRefused(const QStringList &refused)
{
    for (const QString &line : refused)
        std::cerr << "SVG shape left out: " << line.toStdString() << "\n";
    QStringList listed = refused.mid(0, kRefusedListed);
    if (refused.size() > kRefusedListed)
        listed << QCoreApplication::translate("Operator", "... and %n more", nullptr, refused.size() - kRefusedListed);
    UserDialogs::instance()->warning(nullptr, QCoreApplication::translate("Operator", "Loading SVG file"),
                                     QCoreApplication::translate("Operator", "These shapes were left out:") + "\n" +
                                         listed.join('\n'));
}

OpInpToVecImage::GeneratorGeometry OpInpToVecImage::generatorGeometry(QString width, QString height,
                                                                      const QString &viewBox)
{
    GeneratorGeometry g;
    const QStringList parts = viewBox.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    width.remove(QStringLiteral("mm")).remove(QStringLiteral("px"));
    height.remove(QStringLiteral("mm")).remove(QStringLiteral("px"));
    if (!width.isEmpty() && !height.isEmpty()) {
        g.sizeFrom = GeneratorGeometry::SizeFrom::Attributes;
        g.size = QSize(static_cast<int>(width.toFloat()), static_cast<int>(height.toFloat()));
    }
    if (parts.size() == 4) {
        const float w = parts.at(2).toFloat();
        const float h = parts.at(3).toFloat();
        g.sizeFrom = GeneratorGeometry::SizeFrom::ViewBox;
        g.size = QSize(static_cast<int>(w), static_cast<int>(h));
        g.hasViewBox = true;
        g.viewBox = QRectF(0.0, 0.0, w, h);
    } else if (width.isEmpty() && height.isEmpty() && parts.size() < 4) {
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
        m_normaliseError = QStringLiteral("XML error at line %1, column %2: %3")
                               .arg(reader.lineNumber())
                               .arg(reader.columnNumber())
                               .arg(reader.errorString());
        return QString();
    }

    // A private folder: no one else can plant the file that is read back,
    // and no earlier import's copy can stand in for a failed write.
    m_tempDir = std::make_unique<QTemporaryDir>();
    if (!m_tempDir->isValid())
        return QString();
    const QString tempPath = m_tempDir->filePath(QLatin1String(kTempFileName));

    g_pathCut = false;
    g_previousHandler = qInstallMessageHandler(catchPathCut);
    // On the heap: its document is freed before the generator writes its copy.
    auto renderer = std::make_unique<QSvgRenderer>(path);
    qInstallMessageHandler(g_previousHandler);
    if (g_pathCut) {
        m_normaliseError = QStringLiteral("a path is longer than Qt's SVG renderer reads (it would be cut); "
                                          "load the file without CSS styling");
        return QString();
    }
    if (hasSvgElement && !renderer->isValid()) {
        m_normaliseError = QStringLiteral("Qt's SVG renderer cannot read the file");
        return QString();
    }
    QSvgGenerator generator;
    generator.setResolution(96);
    generator.setFileName(tempPath);
    const GeneratorGeometry geometry = generatorGeometry(width, height, viewBox);
    switch (geometry.sizeFrom) {
    case GeneratorGeometry::SizeFrom::Attributes:
    case GeneratorGeometry::SizeFrom::ViewBox:
        generator.setSize(geometry.size);
        break;
    case GeneratorGeometry::SizeFrom::SceneRect: {
        QGraphicsScene scene;
        scene.addItem(new QGraphicsSvgItem(path));
        const QRectF rect = scene.sceneRect();
        generator.setSize(QSize(static_cast<int>(rect.width()), static_cast<int>(rect.height())));
        break;
    }
    case GeneratorGeometry::SizeFrom::Default:
        break;
    }
    if (geometry.hasViewBox)
        generator.setViewBox(geometry.viewBox);
    generator.setDescription(normalisedDescription(path));
    generator.setTitle(QLatin1String(kTempFileName));

    QPainter painter;
    if (!painter.begin(&generator))
        return QString();
    renderer->render(&painter);
    // The generator holds all it was given and writes it at the end, in
    // three copies at once: the renderer's document need not stay beside them.
    renderer.reset();
    if (!painter.end())
        return QString();
    if (!QFileInfo(tempPath).isFile() || QFileInfo(tempPath).size() == 0)
        return QString();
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
