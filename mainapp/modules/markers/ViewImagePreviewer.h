#pragma once
// The "Camera View" window: the previewer's scene in a graphics view whose
// first non-empty picture is fitted (later ones keep the user's zoom). It
// has no close button: the module closes it. Deleting it deletes its
// previewer; its layout is kept in QSettings("BRELTAQ", "Velorix-ImagePreviewer").

#include <QList>
#include <QMainWindow>

#include "rx/Rx.h"

class ControllerImagePreviewer;
class ViewGraphicsViewVX;

namespace Ui {
class ViewImagePreviewer;
}

class ViewImagePreviewer : public QMainWindow {
    Q_OBJECT
public:
    explicit ViewImagePreviewer(ControllerImagePreviewer *controller, QWidget *parent = nullptr);
    ~ViewImagePreviewer() override;

    void restoreSavedViewLayout();
    void saveViewLayout();
    ViewGraphicsViewVX *getGraphicsView() const { return graphicsView; }

private:
    Ui::ViewImagePreviewer *ui;
    ControllerImagePreviewer *controller;
    ViewGraphicsViewVX *graphicsView = nullptr;
    bool isFirstImage = true;
    QList<rx::Subscription> subscriptions;
};
