#pragma once
// Reads one SVG file into points, lines, polygons and splines for the
// drawing editor. Lives for one import: the editor creates it, loads,
// takes the elements over, clears the pending store and destroys it.
// The file is read once as XML (SvgXmlDocument) and its drawing walked by
// one reader (SvgLoadingContext) either way; with normalisation on ("Enable
// CSS Styling") the file's style sheets are applied in between
// (SvgStyleSheets), which is all that differs. What the XML reader would
// build is counted on the file first (SvgXmlMeter): entities add at most
// as many characters as the file has, plus a mebibyte; an element has at
// most 256 attributes. Reading a file so takes memory of about ten times
// its size (tests hold it to 40 times and 96 MB), and with CSS styling up
// to about 30 to 50 times the text of its style sheets (Qt's CSS engine
// keeps each rule as several objects), besides the drawing's elements
// (about 1 KB per shape of a few points); what would pass a bound is
// refused with its line.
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
    // Hands over the pending elements (points now owned by the editor).
    QHash<QUuid, VxGraphicsElement *> takeLoadedElements();
    // Empties the pending store without deleting anything.
    void clearLoadedElements();

    // How the drawing is sized, from the texts of the root svg element. One
    // unit of the file (a view box unit, else a pixel: its user unit) is
    // one unit of the drawing; the view box's corner is its origin.
    struct GeneratorGeometry {
        // FileUnits: a size or view box that cannot be used; the drawing
        // keeps the file's user units.
        enum class SizeFrom { Attributes, ViewBox, SceneRect, Default, FileUnits };
        SizeFrom sizeFrom = SizeFrom::Default;
        QSize size;
        bool hasViewBox = false;
        QRectF viewBox;
        // The view box at the drawing's scale, its corner where the file has
        // it; null: none the file gives.
        QRectF rendererViewBox;
        // The attributes that cannot be used, as they stand in the file.
        QStringList unusable;
    };
    static GeneratorGeometry generatorGeometry(const QString &width, const QString &height, const QString &viewBox);

    QString getSubjectPathAndName() const;

    // Files nested deeper, or larger, are refused before they are parsed.
    // Each limit lies within 1 and a ceiling the import is known to survive,
    // also when stored in the settings or set here. The parser and the walk
    // recurse once per level: 2048 levels take about half a megabyte of
    // stack. A file of small shapes takes some 40 times its size in memory:
    // 128 MB stays below 5 GB. The text the file's entities expand to is
    // held to the same size.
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
    // does not read (counted by name), shapes refused one by one, and sizes
    // that could not be used.
    void reportLeftOut(const QStringList &refused, const QMap<QString, int> &leftOut, const QStringList &unusableSizes);
    // The file (zero-terminated, freed once read) as the text the walk
    // reads, with its style sheets applied when asked; throws, saying why,
    // when it is no SVG drawing, no well-formed XML or beyond the limits.
    QByteArray normalisedText(std::vector<char> file, bool applyStyleSheets) const;
    // The whole file, zero-terminated; throws, naming the file and why,
    // when it is no regular file, cannot be read or is above the size limit.
    std::vector<char> readFile(const QString &path, bool limited) const;

    VxGraphicsElementOwner *m_ownerDrawing;
    std::unique_ptr<rx::BehaviorSubject<QString>> m_subjectPathAndName;
    int m_maxNestingDepth = kDefaultMaxNestingDepth;
    int m_maxFileSizeMB = kDefaultMaxFileSizeMB;
    // The sizes and view boxes the last load could not use.
    QStringList m_unusableSizes;
};
