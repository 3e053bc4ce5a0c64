#include "editor/OpVecToVecDrawing.h"

#include <QFileInfo>

#include "drawing/UserDialogs.h"
#include "io/OpInpToVecImage.h"

// Loading SVG files into the drawing editor.

void OpVecToVecDrawing::loadSvgElements()
{
    OpInpToVecImage importer(QStringLiteral("OpInpToVecImage_fromDrawing"), this);
    const QString path = UserDialogs::instance()->getOpenFileName(nullptr, tr("Open SVG"), m_lastSvgLoadPath->getValue(),
                                                                  tr("SVG files (*.svg)"));
    if (path.isEmpty())
        return;
    m_lastSvgLoadPath->onNext(QFileInfo(path).path());

    if (importer.loadSvg(path, m_enableCSSStylingForLoadingSVG->getValue())) {
        // The snapshots hold copies; the replaced elements are freed after this publication.
        if (m_clearExistingGraphicsElements->getValue())
            retireCurrentElements();
        const QHash<QUuid, VxGraphicsElement *> loaded = importer.takeLoadedElements();
        if (currentElements.isEmpty()) {
            // Taken as it is: a second hash of every identifier would double the peak.
            currentElements = loaded;
        } else {
            currentElements.reserve(currentElements.size() + loaded.size());
            for (auto it = loaded.cbegin(); it != loaded.cend(); ++it)
                currentElements.insert(it.key(), it.value());
        }
        importer.clearLoadedElements();
    }
    setDisplayElements(currentElements);
}
