#pragma once
// Shared by the pipeline controller's tests: the docks by their place in the
// chain, and a base that writes each test's pictures into a folder of its
// own and loads them into the chain.
#include <QDockWidget>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include "ChainFixture.h"
#include "pipeline/OpInpToRasImage.h"

enum Dock { Original, Calibration, Mask, Blur, ColorExchange, BlackWhite, InvertColors, Edge, Detect, Drawing, Export };

inline ViewMyDockWidget *dock(const chaintest::Chain &chain, int position)
{
    return qobject_cast<ViewMyDockWidget *>(chain.controller->getDockWidgets().value(position));
}

class PipelineControllerTest : public QObject {
protected:
    QTemporaryDir m_dir;

    QString load(chaintest::Chain &chain, const cv::Mat &image = chaintest::picture(),
                 const QString &name = "in/probe.png")
    {
        const QString path = chaintest::writePicture(m_dir.filePath(name), image);
        chain.model->getOpInpToRasImage()->loadImage(path);
        return path;
    }
};
