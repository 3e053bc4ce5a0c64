#pragma once
// Reads one SVG file into points, lines, polygons and splines for the
// drawing editor. Lives for one import: the editor creates it, loads,
// takes the elements over, clears the pending store and destroys it.
// With normalisation on, Qt's renderer first redraws the file into a
// private temporary SVG, which is read instead.
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "io/OpInpToVec.h"

class QTemporaryDir;
class VxGraphicsElement;
class VxGraphicsElementOwner;

class OpInpToVecImage : public OpInpToVec {
    Q_OBJECT
public:
    // owner: the drawing editor that becomes the owner of every loaded point.
    OpInpToVecImage(const QString &name, VxGraphicsElementOwner *ownerDrawing);
    ~OpInpToVecImage() override;

    void loadSettings() override;
    void saveSettings() override;

    // Loads the file into the pending store; true on success. Failures are
    // shown to the user, and whatever this load made is freed again.
    bool loadSvg(const QString &path, bool normalise);
    // Writes the normalised copy and returns its path; empty when the input
    // cannot be opened, is no well-formed XML, has a path Qt's renderer
    // would cut, or the copy cannot be written.
    QString normaliseSvg(const QString &path);
    // Hands over the pending elements (points now owned by the editor).
    QHash<QUuid, VxGraphicsElement *> takeLoadedElements();
    // Empties the pending store without deleting anything.
    void clearLoadedElements();

    // How the normalised copy is sized, from the texts of the svg elements.
    // One unit of the file (a view box unit, else a pixel: its user unit)
    // is one unit of the copy. The walk of the file as it is places its
    // root by the same texts, so both ways give one drawing.
    struct GeneratorGeometry {
        // FileUnits: a size or view box that cannot be used; the copy keeps
        // the file's user units.
        enum class SizeFrom { Attributes, ViewBox, SceneRect, Default, FileUnits };
        SizeFrom sizeFrom = SizeFrom::Default;
        QSize size;
        bool hasViewBox = false;
        QRectF viewBox;
        // The view box Qt's renderer is given in place of the file's, so it
        // draws at that scale; null: the renderer's own.
        QRectF rendererViewBox;
        // The attributes that cannot be used, as they stand in the file.
        QStringList unusable;
    };
    static GeneratorGeometry generatorGeometry(const QString &width, const QString &height, const QString &viewBox);
    // The description written into the normalised copy (escaped for XML).
    static QString normalisedDescription(const QString &path);

    QString getSubjectPathAndName() const;

    // Files nested deeper, or larger, are refused before they are parsed.
    // Each limit lies within 1 and a ceiling the import is known to survive,
    // also when stored in the settings or set here. The parser and the walk
    // recurse once per level: 2048 levels take about half a megabyte of
    // stack, and Qt's SVG renderer (normalisation) reads no deeper anyway.
    // A file of small shapes takes some 40 times its size in memory read
    // directly and about twice that through Qt's renderer: 128 MB stays
    // below 5 and 10 GB.
    static constexpr int kDefaultMaxNestingDepth = 1000;
    static constexpr int kMaxNestingDepthCeiling = 2048;
    static constexpr int kDefaultMaxFileSizeMB = 64;
    static constexpr int kMaxFileSizeMBCeiling = 128;
    int getMaxNestingDepth() const { return m_maxNestingDepth; }
    void setMaxNestingDepth(int levels) { m_maxNestingDepth = std::clamp(levels, 1, kMaxNestingDepthCeiling); }
    int getMaxFileSizeMB() const { return m_maxFileSizeMB; }
    void setMaxFileSizeMB(int megabytes) { m_maxFileSizeMB = std::clamp(megabytes, 1, kMaxFileSizeMBCeiling); }

private:
    void report(const QString &what);
    // One warning naming what was not loaded: elements of kinds the import
    // does not read (counted by name) and shapes refused one by one.
    // Text Qt's renderer drew as the outlines of its letters is named there
    // too, and so are sizes the normalisation could not use.
    void reportLeftOut(const QStringList &refused, const QMap<QString, int> &leftOut, int textAsOutlines,
                       const QStringList &unusableSizes);
    // normaliseSvg, with Qt's renderer given rendererInput in place of the
    // file's text unless that is null.
    QString normaliseSvgText(const QString &path, const QByteArray &rendererInput);
    // The whole file, zero-terminated; throws, naming the file and why,
    // when it is no regular file, cannot be read or is above the size limit.
    std::vector<char> readFile(const QString &path, bool limited) const;

    VxGraphicsElementOwner *m_ownerDrawing;
    std::unique_ptr<rx::BehaviorSubject<QString>> m_subjectPathAndName;
    int m_maxNestingDepth = kDefaultMaxNestingDepth;
    int m_maxFileSizeMB = kDefaultMaxFileSizeMB;
    std::unique_ptr<QTemporaryDir> m_tempDir;
    // Why the last normalisation gave no file, when it was the input's fault.
    QString m_normaliseError;
    // The sizes and view boxes the last normalisation could not use.
    QStringList m_unusableSizes;
};
