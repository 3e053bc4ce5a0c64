#pragma once
// Shared by the SVG import tests: an owner that records nothing, the pending
// store as text, and a base that writes each case's SVG into a folder of
// its own.
#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include "SvgStoreText.h"
#include "drawing/VxGraphicsElementOwner.h"

namespace iotest {

inline constexpr char kNs[] = "xmlns=\"http://www.w3.org/2000/svg\"";

struct RecordingOwner : VxGraphicsElementOwner {
    void createMemento() override {}
};

inline QString fmt(double v) { return QString::number(v, 'g', 6); }

inline QString describeStore() { return iotest::describeSvgStore(fmt); }

} // namespace iotest

class SvgImportTest : public QObject {
protected:
    QTemporaryDir m_dir;
    int m_fileCounter = 0;

    QString writeFile(const QByteArray &content, const QString &name = QString())
    {
        const QString path = m_dir.filePath(name.isEmpty() ? QString("in%1.svg").arg(++m_fileCounter) : name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(content);
        return path;
    }
    static QByteArray svg(const QByteArray &body, const QByteArray &rootAttributes = QByteArray())
    {
        return QByteArray("<svg ") + iotest::kNs + " " + rootAttributes + ">" + body + "</svg>";
    }
};
