// The calibration dock: its form, the file choice, Remove, and the three
// warnings with what follows each (the path cleared after the run, so the
// chain below ends with the picture passed through, or kept).
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <opencv2/core.hpp>

#include "ScriptedUserDialogs.h"
#include "TestMain.h"
#include "docks/DockWidgetOpRasToRasCameraCalib.h"
#include "settings/AppSettings.h"
#include "pipeline/OpRasToRasCameraCalib.h"
#include "pipeline/OpRasToRasMask.h"

namespace {

// Calibration for 20 x 10 pictures without distortion: remapping with it
// reproduces a 20 x 10 picture.
void writeCalibration(const QString &path, bool withSquareSize)
{
    cv::FileStorage fs(path.toStdString(), cv::FileStorage::WRITE);
    fs << "image_width" << 20 << "image_height" << 10;
    // Only good.xml gets "square_size"; bad.xml lacks it, and that gap is what the invalid-file
    // test expects the warning text to name.
    if (withSquareSize)
        fs << "square_size" << 1.0;
    // Focal length 20 on both axes and principal point (10, 5), the centre of a 20 x 10 picture,
    // so only the picture size, not the matrix, decides whether a picture fits.
    fs << "camera_matrix" << (cv::Mat_<double>(3, 3) << 20, 0, 10, 0, 20, 5, 0, 0, 1);
    fs << "distortion_coefficients" << cv::Mat::zeros(1, 5, CV_64F);
}

// Always 10 rows high like the calibration, so only the width decides whether a picture fits: 20
// fits, 40 does not. Random contents (randu's upper bound is exclusive, so 0 to 254) let a
// passed-through picture be told apart from a blank or filled one.
cv::Mat picture(int width)
{
    cv::Mat m(10, width, CV_8UC3);
    cv::randu(m, cv::Scalar::all(0), cv::Scalar::all(255));
    return m;
}

// The calibration operator feeding the mask, with the dock on top.
struct CalibrationChain {
    OpRasToRasCameraCalib calib{"CameraCalibration_1"};
    OpRasToRasMask mask{"Mask_1"};
    // Forwards every output image of calib into mask, so mask.getPreviewImage() shows the last
    // picture calib published.
    rx::Subscription link;
    int pathPublications = 0;
    // Counts each publication of the calibration file path; cancelSameFileAndRemove uses it to
    // prove that rejected choices publish nothing.
    rx::Subscription pathCounter;

    CalibrationChain()
    {
        link = calib.getObservableOutputImage().subscribe([this](const cv::Mat &m) { mask.setInput(m); });
        pathCounter = calib.getObservableCalibrationFilePath().subscribe([this](const QString &) {
            ++pathPublications;
        });
        // Reset after subscribing so anything delivered during subscribe() is not counted.
        pathPublications = 0;
    }
    // Unsubscribing first stops the lambdas, which capture this, from running while the members
    // are torn down in reverse declaration order.
    ~CalibrationChain()
    {
        link.unsubscribe();
        pathCounter.unsubscribe();
    }
};

} // namespace

class TestCalibrationDock : public QObject {
    Q_OBJECT
private slots:
    void init();
    void form();
    void invalidFileLeavesPicturePassedThrough();
    void missingFileWarnsWhileOn();
    void missingFileSilentWhileOff();
    void imageSizeWarningKeepsFile();
    void cancelSameFileAndRemove();

private:
    // One temporary directory serves every test function of this object; init() rewrites both
    // files in it before each test.
    QTemporaryDir m_dir;
    QString m_good;
    QString m_bad;
};

void TestCalibrationDock::init()
{
    // init() runs before each test, so no path or switch state stored by an earlier test carries
    // over.
    vxtest::clearSettingsStore();
    QVERIFY(m_dir.isValid());
    m_good = m_dir.filePath("good.xml");
    m_bad = m_dir.filePath("bad.xml");
    writeCalibration(m_good, true);
    writeCalibration(m_bad, false);
}

void TestCalibrationDock::form()
{
    OpRasToRasCameraCalib op("CameraCalibration_1");
    DockWidgetOpRasToRasCameraCalib dock(&op);
    QCOMPARE(dock.objectName(), QString("DockWidgetOpRasToRasCameraCalib"));
    QCOMPARE(dock.windowTitle(), QString("Calibration"));
    QCOMPARE(dock.toolTip(), QString("Calibration Tab (Ctrl+2)"));
    QCOMPARE(dock.focusPolicy(), Qt::StrongFocus);
    auto *box = dock.findChild<QGroupBox *>("cameraSettingsGroupBox");
    auto *edit = dock.findChild<QLineEdit *>("cameraCalibrationLineEdit");
    auto *add = dock.findChild<QPushButton *>("cameraCalibBrowseButton");
    auto *remove = dock.findChild<QPushButton *>("cameraCalibDeleteButton");
    // Checked before any of the four widgets is dereferenced below.
    QVERIFY(box && edit && add && remove);
    QCOMPARE(box->title(), QString("On/Off"));
    QVERIFY(box->isCheckable());
    QVERIFY(!box->isChecked()); // the operator starts switched off
    QCOMPARE(box->toolTip(), QString("Enable or disable camera calibration.\nEnables an undistorted image, Help "
                                     "correct and reduce the radial and tangential distortions."));
    QCOMPARE(dock.findChild<QLabel *>("cameraCalibrationLabel")->text(), QString("Camera Calibration File path:"));
    QVERIFY(!edit->isEnabled());
    QCOMPARE(edit->toolTip(), QString("Path of the selected calibration file."));
    QCOMPARE(add->text(), QString(" Add ..."));
    QCOMPARE(add->toolTip(), QString("Select a calibration file."));
    QCOMPARE(add->iconSize(), QSize(16, 16));
    QVERIFY(!add->icon().isNull());
    QCOMPARE(remove->text(), QString(" Remove"));
    QCOMPARE(remove->toolTip(), QString("Delete the selected calibration file."));
    QVERIFY(!remove->icon().isNull());
    QVERIFY(!add->isEnabled()); // inside the unchecked group box
}

void TestCalibrationDock::invalidFileLeavesPicturePassedThrough()
{
    ScriptedUserDialogs dialogs;
    CalibrationChain chain;
    DockWidgetOpRasToRasCameraCalib dock(&chain.calib);
    // Checking the group box switches the operator on, as the next line confirms, so the chosen
    // file is validated while active.
    dock.findChild<QGroupBox *>("cameraSettingsGroupBox")->setChecked(true);
    QVERIFY(chain.calib.isActive());
    // A picture is already in the chain before the file is chosen, so the test can see what the
    // chain passes on after the rejection.
    const cv::Mat input = picture(20);
    chain.calib.setInput(input);

    // Scripted answers in order: the open dialog returns bad.xml, and the warning that follows is
    // answered with Ok.
    dialogs.fileNames << m_bad;
    dialogs.buttons << QMessageBox::Ok;
    QTest::mouseClick(dock.findChild<QPushButton *>("cameraCalibBrowseButton"), Qt::LeftButton);
    QCOMPARE(dialogs.count("getOpenFileName"), 1);
    QCOMPARE(dialogs.calls.first().title, QString("Open Camera Calibration XML-File"));
    QCOMPARE(dialogs.calls.first().text, QString("XML-File (*.xml)"));
    QCOMPARE(dialogs.count("warning"), 1);
    QCOMPARE(dialogs.calls.last().title, QString());
    QCOMPARE(dialogs.calls.last().text,
             QString("Parameter in calibration file invalid.\nThe element \"square_size\" is missing.\n"
                     "Choose a valid calibration file!"));

    auto *edit = dock.findChild<QLineEdit *>("cameraCalibrationLineEdit");
    // QTRY_COMPARE processes events until the text matches or it times out, because the path is
    // cleared only after the current run.
    QTRY_COMPARE(edit->text(), QString());
    QCOMPARE(chain.calib.getCalibrationFilePath(), QString());
    // Still one warning after the wait: clearing the path raises no second warning.
    QCOMPARE(dialogs.count("warning"), 1);
    // The last picture the mask received is the input, not an empty one.
    QCOMPARE(chain.mask.getPreviewImage().data, input.data);
    // Comparing data pointers proves the very same buffer was passed on, not merely equal pixels.
    QCOMPARE(chain.calib.getOutputImage().data, input.data);
    QVERIFY(dialogs.unexpected.isEmpty());
}

void TestCalibrationDock::missingFileWarnsWhileOn()
{
    ScriptedUserDialogs dialogs;
    CalibrationChain chain;
    const QString missing = m_dir.filePath("gone.xml");
    // The path is set before the dock exists, so the dock must pick it up while it is built, as
    // the next check shows.
    chain.calib.setCalibrationFilePath(missing);
    DockWidgetOpRasToRasCameraCalib dock(&chain.calib);
    QCOMPARE(dock.findChild<QLineEdit *>("cameraCalibrationLineEdit")->text(), missing);
    const cv::Mat input = picture(20);
    chain.calib.setInput(input);
    // While the operator is off, a picture with a missing file raises no warning.
    QCOMPARE(dialogs.count("warning"), 0);

    dialogs.buttons << QMessageBox::Ok;
    // Switching on is what triggers the existence check, so one Ok is queued beforehand.
    dock.findChild<QGroupBox *>("cameraSettingsGroupBox")->setChecked(true);
    QCOMPARE(dialogs.count("warning"), 1);
    QCOMPARE(dialogs.calls.last().title, QString("No Calibration File"));
    QCOMPARE(dialogs.calls.last().text, "Camera Calibration File: \n" + missing + "\ndoes not exist!");
    // Cleared after the run, hence the polling compare; the line edit follows without waiting.
    QTRY_COMPARE(chain.calib.getCalibrationFilePath(), QString());
    QCOMPARE(dock.findChild<QLineEdit *>("cameraCalibrationLineEdit")->text(), QString());
    QCOMPARE(chain.mask.getPreviewImage().data, input.data);
    QVERIFY(dialogs.unexpected.isEmpty());
}

void TestCalibrationDock::missingFileSilentWhileOff()
{
    ScriptedUserDialogs dialogs;
    CalibrationChain chain;
    const QString missing = m_dir.filePath("gone.xml");
    chain.calib.setCalibrationFilePath(missing);
    DockWidgetOpRasToRasCameraCalib dock(&chain.calib);
    chain.calib.setInput(picture(20));
    // Lets any queued work run before asserting that no dialog was opened and the missing path is
    // kept.
    QCoreApplication::processEvents();
    QVERIFY(dialogs.calls.isEmpty());
    QCOMPARE(chain.calib.getCalibrationFilePath(), missing);
}

void TestCalibrationDock::imageSizeWarningKeepsFile()
{
    ScriptedUserDialogs dialogs;
    CalibrationChain chain;
    // Switched on before the dock is built, so no group-box toggle is involved in this test.
    chain.calib.setActive(true);
    DockWidgetOpRasToRasCameraCalib dock(&chain.calib);
    chain.calib.setCalibrationFilePath(m_good);
    // Setting a path does not check it against a size until a picture arrives.
    QVERIFY(dialogs.calls.isEmpty()); // no picture yet: nothing checked

    // One Ok per mismatching picture: the warning is raised for each 40-wide picture, not only
    // once.
    dialogs.buttons << QMessageBox::Ok << QMessageBox::Ok;
    chain.calib.setInput(picture(40));
    chain.calib.setInput(picture(40));
    QCoreApplication::processEvents();
    QCOMPARE(dialogs.count("warning"), 2);
    QCOMPARE(dialogs.calls.last().title, QString("Camera Calibration File"));
    QCOMPARE(dialogs.calls.last().text,
             QString("Image size or orientation incorrect!\nThe image calibration will not be correct!"));
    QCOMPARE(chain.calib.getCalibrationFilePath(), m_good);
    // The 40 x 10 input still leaves a 20 x 10 output, the size stored in the calibration.
    QCOMPARE(chain.calib.getOutputImage().size(), cv::Size(20, 10));

    // A picture of the calibrated size comes through unchanged and silently.
    const cv::Mat fitting = picture(20);
    chain.calib.setInput(fitting);
    // The count stays at 2, so the fitting picture raised no warning.
    QCOMPARE(dialogs.count("warning"), 2);
    const cv::Mat out = chain.calib.getOutputImage();
    // An infinity norm of 0 means every element of the output equals the input.
    QCOMPARE(cv::norm(out, fitting, cv::NORM_INF), 0.0);
}

void TestCalibrationDock::cancelSameFileAndRemove()
{
    ScriptedUserDialogs dialogs;
    CalibrationChain chain;
    chain.calib.setActive(true);
    chain.calib.setCalibrationFilePath(m_good);
    DockWidgetOpRasToRasCameraCalib dock(&chain.calib);
    const cv::Mat input = picture(20);
    chain.calib.setInput(input);
    // The path set above was published after the chain subscribed, so the count is reset to
    // measure only the clicks.
    chain.pathPublications = 0;
    auto *add = dock.findChild<QPushButton *>("cameraCalibBrowseButton");

    // Three open-dialog answers: an empty string (cancelled), the file already in use, and a name
    // never written to the directory.
    dialogs.fileNames << QString() << m_good << m_dir.filePath("nothing.xml");
    QTest::mouseClick(add, Qt::LeftButton); // cancelled
    QTest::mouseClick(add, Qt::LeftButton); // the file in use
    QTest::mouseClick(add, Qt::LeftButton); // a name that is no file
    QCOMPARE(dialogs.count("getOpenFileName"), 3);
    // None of the three choices published a path or replaced the current one, and, per the check
    // at the end, none warned.
    QCOMPARE(chain.pathPublications, 0);
    QCOMPARE(chain.calib.getCalibrationFilePath(), m_good);

    // Remove publishes exactly once and empties the line edit.
    QTest::mouseClick(dock.findChild<QPushButton *>("cameraCalibDeleteButton"), Qt::LeftButton);
    QCOMPARE(chain.pathPublications, 1);
    QCOMPARE(dock.findChild<QLineEdit *>("cameraCalibrationLineEdit")->text(), QString());
    // With the calibration removed, the output is still the input buffer, passed through
    // unchanged.
    QCOMPARE(chain.calib.getOutputImage().data, input.data);
    QCOMPARE(dialogs.count("warning"), 0);
}

// The .moc include that follows is needed because a Q_OBJECT class is declared in this .cpp file.
VX_REGISTER_TEST(TestCalibrationDock)
#include "tst_calibrationdock.moc"
