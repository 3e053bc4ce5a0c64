/*
 * Connects the calibration window to its model and its run. The constructor builds the model
 * first, then the business object over it, then the scale factor, and routes the business object's
 * image stream into setImage so the module's scene shows what the run produces. Every request that
 * changes the picture list or starts a run first asks isRunning and is dropped during a run. List
 * edits go to the model, which republishes the map the window draws from. createCalibrationFile
 * collects the user's answers and the save path, resets every picture's result, then waits for the
 * business object's result text; the pattern document is opened through a launcher process whose
 * outcome reportPatternOpening reports.
 */
#include "modules/calibration/ControllerCameraCalibration.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <opencv2/imgcodecs.hpp>

#include "settings/AppSettings.h"
#include "drawing/ModelScaleFactor.h"
#include "drawing/PictureReader.h"
#include "drawing/UserDialogs.h"
#include "modules/calibration/BusinessCameraCalibration.h"
#include "modules/calibration/ViewCameraCalibration.h"

// The order is required: the business object keeps the model pointer, so the model must exist
// before it is built.
ControllerCameraCalibration::ControllerCameraCalibration()
    : ControllerModuleImage(nullptr)
{
    m_model = new ModelCameraCalibration();
    m_business = new BusinessCameraCalibration(m_model);
    m_scaleFactor = new ModelScaleFactor("CameraCalibrationModule");
    // Ends with the business object's subject.
    m_business->getObservableImage().subscribe([this](const cv::Mat &image) { setImage(image); });
}

// The business object goes first because it refers to the model, and leaveScene runs while the
// model, and with it the scene getGraphicsScene returns, still exists; the model is deleted last.
ControllerCameraCalibration::~ControllerCameraCalibration()
{
    delete m_business;
    delete m_scaleFactor;
    leaveScene();
    delete m_model;
}

// Each call builds a new window; m_view keeps only the latest pointer and is not deleted here.
void ControllerCameraCalibration::showView()
{
    m_view = new ViewCameraCalibration(this, nullptr);
    m_view->show();
}

void ControllerCameraCalibration::dragEnterEvent(QDragEnterEvent *event)
{
    if (!isRunning())
        ControllerModuleImage::dragEnterEvent(event);
}

// Dropped files take the same isRunning guard as pictures chosen in the dialog.
void ControllerCameraCalibration::addDroppedImages(const QStringList &paths) { addCalibrationPictures(paths); }

QGraphicsScene *ControllerCameraCalibration::getGraphicsScene() { return m_model->getGraphicsScene(); }

QString ControllerCameraCalibration::selectCalibrationPicture(const QString &path)
{
    // The run's reader: a picture the run would count as failed for being
    // unreadable is not shown either.
    QString why;
    // setImage is called whether or not reading worked, so an unreadable picture replaces the one
    // shown before; why stays empty on success.
    setImage(vx::readPicture(path, cv::IMREAD_COLOR, &why));
    return why;
}

void ControllerCameraCalibration::addCalibrationPictures(const QStringList &paths)
{
    // The run holds the records, but a list changed under it would not show
    // what was calibrated.
    if (isRunning()) {
        qInfo() << "The calibration pictures are not changed while a calibration is under way";
        return;
    }
    // A path already listed gets a fresh record, losing its previous result, and the model
    // publishes once for the whole list.
    m_model->addCalibrationPictures(paths);
}

void ControllerCameraCalibration::chooseCalibrationPictures()
{
    if (isRunning())
        return;
    // The dialog opens in the folder remembered from the last choice and offers only JPEG files.
    const QStringList paths = UserDialogs::instance()->getOpenFileNames(
        nullptr, tr("Choose calibration pictures"), m_model->getLastOpendPathOfModelCalibrationPictures(),
        tr("Images (*.jpg *.jpeg)"));
    // A cancelled dialog returns an empty list, and the remembered folder stays as it was.
    if (paths.isEmpty())
        return;
    addCalibrationPictures(paths);
    // The folder of the last chosen file is remembered; the model writes it to the settings when
    // it is destroyed.
    m_model->setLastOpendPathOfModelCalibrationPictures(QFileInfo(paths.last()).path());
}

void ControllerCameraCalibration::removeCalibrationPicture(const QString &path)
{
    if (isRunning()) {
        qInfo() << "The calibration pictures are not changed while a calibration is under way";
        return;
    }
    // The model publishes even for a path that is not listed.
    m_model->removeCalibrationPicture(path);
}

void ControllerCameraCalibration::removeAllCalibrationPictures()
{
    if (isRunning()) {
        qInfo() << "The calibration pictures are not changed while a calibration is under way";
        return;
    }
    m_model->removeAllCalibrationPictures();
}

void ControllerCameraCalibration::openChessboardPattern()
{
    // applicationDirPath has no trailing separator, which is why kPatternDocument starts with a
    // slash.
    const QString path = QCoreApplication::applicationDirPath() + kPatternDocument;
    // A missing file would still start the desktop's viewer, which then fails on its own.
    if (!QFileInfo(path).isFile()) {
        UserDialogs::instance()->warning(nullptr, vx::kApplication,
                                         tr("The PDF file could not be opened: it is missing. It belongs here:  \n") +
                                             path + "\n\n" + tr("Please reinstall the application."),
                                         QMessageBox::Ok);
        return;
    }
    // The desktop's launcher starts whether or not anything can open a PDF;
    // only its exit status tells (xdg-open exits 3 when nothing can). It is
    // waited for without holding the window.
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // Without the launcher on the PATH, the desktop services call decides at once, and its bool is
    // reported immediately.
    if (launcher.isEmpty()) {
        reportPatternOpening(path, QDesktopServices::openUrl(QUrl::fromLocalFile(path)));
        return;
    }
    // Parented to this controller, so a launcher still running when the module closes is deleted
    // with it; otherwise each handler below schedules its deletion.
    auto *process = new QProcess(this);
    process->setProgram(launcher);
    process->setArguments({path});
    process->setWorkingDirectory(QFileInfo(path).path());
    process->setStandardOutputFile(QProcess::nullDevice());
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this, process, path](int exitCode, QProcess::ExitStatus status) {
                process->deleteLater();
                // Only a normal exit with code 0 counts as opened; any other code or a crash
                // brings the warning.
                reportPatternOpening(path, status == QProcess::NormalExit && exitCode == 0);
            });
    connect(process, &QProcess::errorOccurred, this, [this, process, path](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash also ends in finished
        process->deleteLater();
        reportPatternOpening(path, false);
    });
    // start returns at once; the user hears about the result only from one of the two handlers
    // above.
    process->start();
}

// Both boxes end with the same reminder to print without scaling; only the first line and the box
// kind differ.
void ControllerCameraCalibration::reportPatternOpening(const QString &path, bool opened)
{
    if (opened)
        UserDialogs::instance()->information(nullptr, vx::kApplication,
                                             tr("Your PC will now open the PDF file:  \n") + path + "\n\n" +
                                                 tr("Please print the Chessboard Pattern without any scaling."),
                                             QMessageBox::Ok);
    else
        UserDialogs::instance()->warning(nullptr, vx::kApplication,
                                         tr("Your PC could not open the PDF file. Please open it yourself:  \n") +
                                             path + "\n\n" +
                                             tr("Please print the Chessboard Pattern without any scaling."),
                                         QMessageBox::Ok);
}

void ControllerCameraCalibration::createCalibrationFile()
{
    if (isRunning())
        return;
    UserDialogs *dialogs = UserDialogs::instance();
    // The map is keyed by path, so n counts distinct pictures.
    const int n = m_model->getCalibrationPictures().size();
    if (n == 0) {
        dialogs->warning(nullptr, tr("No Pictures"), tr("Please select some pictures with a chessboard pattern."),
                         QMessageBox::Ok);
        return;
    }
    // Below the recommended count the user may still go on; Yes is the default button, and closing
    // the box gives no Yes and stops.
    if (n < BusinessCameraCalibration::kRecommendedPictures) {
        const QMessageBox::StandardButton answer =
            dialogs->warning(nullptr, tr("Less Pictures"),
                             tr("Please select at least 10 different images with chessboard patterns.") + "\n" +
                                 tr("Would you like to continue?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer != QMessageBox::Yes)
            return;
    }
    QString path = dialogs->getSaveFileName(nullptr, tr("Save Calibration File"),
                                            m_model->getLastOpendPathOfCalibrationFile(), "*.xml");
    if (path.isEmpty())
        return;
    // The undistortion operator reads XML files; a bare name gets the suffix.
    if (QFileInfo(path).suffix().compare("xml", Qt::CaseInsensitive) != 0)
        path += ".xml";
    m_model->setCalibrationFilePath(path.toStdString());
    m_model->setLastOpendPathOfCalibrationFile(QFileInfo(path).path());
    // Every result goes back to not calibrated so the table shows "-" until the run fills it in;
    // each call publishes, one publication per picture.
    for (const QString &picture : m_model->getCalibrationPictures().keys())
        m_model->setPictureReprojectionError(picture, ModelCameraCalibration::kNotCalibrated);

    // The returned text is shown unchanged in an information box, whether the run succeeded or
    // not.
    const QString result = m_business->createCalibrationFile();
    dialogs->information(nullptr, tr("Camera Calibration"), result, QMessageBox::Ok);
}

bool ControllerCameraCalibration::isRunning() const { return m_business->isRunning(); }

ModelScaleFactor *ControllerCameraCalibration::getModelScaleFactor() const { return m_scaleFactor; }
ModelCameraCalibration *ControllerCameraCalibration::getModel() const { return m_model; }
rx::Observable<QString> ControllerCameraCalibration::getObservableMessage() const
{
    return m_business->getObservableMessage();
}
rx::Observable<CalibrationPictureMap> ControllerCameraCalibration::getObservableCalibrationPictures() const
{
    return m_model->getObservableCalibrationPictures();
}
