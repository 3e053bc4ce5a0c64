#pragma once
// A left-button drag through a real view, given in scene coordinates. Items
// that ignore the view's transformation (mask corners, the origin) can only
// be hit through a view.
#include <QApplication>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QtTest>

namespace vxtest {

// A shown view over a scene whose press, moves and release are sent one by
// one, so that a test can act while the button is held.
class ViewMouse {
public:
    ViewMouse(QGraphicsScene &scene, const QRectF &sceneRect) : m_view(&scene)
    {
        m_view.setSceneRect(sceneRect);
        m_view.resize(400, 400);
        m_view.show();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&m_view); }
    // For a test that zooms or turns the view.
    QGraphicsView &view() { return m_view; }
    // Zoomed out by `scale` around the scene's origin, without scroll bars:
    // drags across the whole of a huge scene.
    void zoomOut(double scale)
    {
        m_view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view.scale(scale, scale);
        m_view.centerOn(0, 0);
    }
    void press(QPointF scenePos) { send(QEvent::MouseButtonPress, scenePos, Qt::LeftButton, Qt::LeftButton); }
    void move(QPointF scenePos) { send(QEvent::MouseMove, scenePos, Qt::NoButton, Qt::LeftButton); }
    void release(QPointF scenePos) { send(QEvent::MouseButtonRelease, scenePos, Qt::LeftButton, Qt::NoButton); }

private:
    void send(QEvent::Type type, QPointF scenePos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPoint p = m_view.mapFromScene(scenePos);
        QMouseEvent event(type, p, m_view.viewport()->mapToGlobal(p), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_view.viewport(), &event);
    }

    QGraphicsView m_view;
};

// Where the view puts the mouse for a scene position (whole pixels).
inline QPointF mouseAt(QGraphicsView &view, QPointF scenePos)
{
    return view.mapToScene(view.mapFromScene(scenePos));
}

inline void dragInView(QGraphicsScene &scene, const QVector<QPointF> &path, const QRectF &sceneRect)
{
    ViewMouse mouse(scene, sceneRect);
    QVERIFY(mouse.exposed());
    mouse.press(path.first());
    for (int i = 1; i < path.size(); ++i)
        mouse.move(path[i]);
    mouse.release(path.last());
}

} // namespace vxtest
