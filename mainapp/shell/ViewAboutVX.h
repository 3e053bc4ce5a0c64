#pragma once
// The About dialog: product name and year, version and release date, the
// maker's notice and contact, the disclaimer and Qt's own About box.

#include <QDialog>
#include <memory>

namespace Ui {
class ViewAboutVX;
}

class ViewAboutVX : public QDialog {
    Q_OBJECT
public:
    explicit ViewAboutVX(QWidget *parent = nullptr);
    ~ViewAboutVX() override;

private slots:
    void on_pushButton_pressed();
    void on_aboutQtPushButton_clicked();

private:
    std::unique_ptr<Ui::ViewAboutVX> ui;
};
