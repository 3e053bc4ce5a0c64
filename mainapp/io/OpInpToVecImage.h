#pragma once
// Reads one SVG file into points, lines, polygons and splines for the
// drawing editor. Lives for one import: the editor creates it, loads,
// takes the elements over, clears the pending store and destroys it.
// With normalisation on, Qt's renderer first redraws the file into a
// private temporary SVG, which is read instead.
#include <QHash>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QUuid>
#include <memory>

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
    // cannot be opened or the copy cannot be written.
    QString normaliseSvg(const QString &path);
    // Hands over the pending elements (points now owned by the editor).
    QHash<QUuid, VxGraphicsElement *> takeLoadedElements();
    // Empties the pending store without deleting anything.
    void clearLoadedElements();

    // How the normalised copy is sized, from the texts of the svg elements.
    struct GeneratorGeometry {
        enum class SizeFrom { Attributes, ViewBox, SceneRect, Default };
        SizeFrom sizeFrom = SizeFrom::Default;
        QSize size;
        bool hasViewBox = false;
        QRectF viewBox;
    };
    static GeneratorGeometry generatorGeometry(QString width, QString height, const QString &viewBox);
    // The description written into the normalised copy (escaped for XML).
    static QString normalisedDescription(const QString &path);

    QString getSubjectPathAndName() const;

private:
    void report(const QString &what);

    VxGraphicsElementOwner *m_ownerDrawing;
    std::unique_ptr<rx::BehaviorSubject<QString>> m_subjectPathAndName;
    std::unique_ptr<QTemporaryDir> m_tempDir;
};
