#pragma once
// A left-button drag through a real view, given in scene coordinates. Items
// that ignore the view's transformation (mask corners, the origin) can only
// be hit through a view.
#include <QApplication>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QtTest>

namespace vxtest {

inline void dragInView(QGraphicsScene &scene, const QVector<QPointF> &path, const QRectF &sceneRect)
{
    QGraphicsView view(&scene);
    view.setSceneRect(sceneRect);
    view.resize(400, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto send = [&](QEvent::Type type, QPointF scenePos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPoint p = view.mapFromScene(scenePos);
        QMouseEvent event(type, p, view.viewport()->mapToGlobal(p), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    };
    send(QEvent::MouseButtonPress, path.first(), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i < path.size(); ++i)
        send(QEvent::MouseMove, path[i], Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, path.last(), Qt::LeftButton, Qt::NoButton);
}

} // namespace vxtest
