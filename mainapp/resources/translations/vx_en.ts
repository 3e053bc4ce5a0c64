<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>BusinessArucoMarkerIS</name>
    <message>
        <source>Dll library files not found please check for updates or reinstall the application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start video image stitching calculation... selected video: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get all video frame details...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images are processed...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image stitching completed in:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image stitching stopped after:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image stitching failed: no frame could be read from the input.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image stitching failed: the frame skip left no frame to process.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image stitching failed: no marker of the selected template was found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image stitching failed: no frame showed at least four markers of the selected template.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image stitching failed: no frame could be placed on the stitched image.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the video ended after %1 of its %2 frames</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the stitched image of %1 x %2 pixels is not between 1 and %3 pixels on each side.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image stitching failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the heat map could not be made: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a stitched image of %1 x %2 pixels needs about %3 of memory, but only %4 are available.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BusinessCameraCalibration</name>
    <message>
        <source>Calibration failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calibration started, please wait!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture succeeded: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture failed: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calibration failed, please use a set of images on which a chessboard pattern can be seen for calibration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calibration failed, please use at least 10 images to improve the calibration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calibration succeeded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average re-projection error = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use at least 10 images to improve the calibration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The calibration file cannot be written: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CheckForUpdates</name>
    <message>
        <source>Updater</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error while searching for updates!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Updates available!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update available!
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Would you like to update now?
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> will be closed!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ControllerAreaScanPortal</name>
    <message>
        <source>The gantry is held (Grbl reports &quot;%1&quot;): it takes no command until it is resumed or reset.
Click Stop to reset it once it rests, or Run or Resume to go on with what it holds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gantry waits at its safety door (Grbl reports &quot;%1&quot;): it takes no command until it is reset.
Click Stop to reset it once it rests.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its state is unknown: please check the machine before connecting again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gantry did not answer within %1 seconds while it was being disconnected: it was held, not reset, and the connection was closed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gantry did not answer within %1 seconds while it was being stopped: it was held, not reset, and the connection was closed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gantry did not come to rest within %1 seconds while it was being disconnected: it was held, not reset, and the connection was closed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gantry did not come to rest within %1 seconds of the Stop: it was held, not reset, and the connection was closed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gantry was reset, but did not report its state within %1 seconds: the connection was closed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the run has not ended</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the program ran to its end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the gantry was stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grbl refused a line of the program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grbl raised an alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the gantry stopped answering</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the connection to the gantry was lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the gantry was disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gantry stopped answering after the last line of the G-code file.
The run was ended.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run or Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move relative to current position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to absolute position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Soft Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gantry is being stopped: &quot;%1&quot; was not carried out.
Nothing reaches the gantry until Grbl has been reset; try again once it is idle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gantry is being disconnected: &quot;%1&quot; was not carried out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gantry is still connecting: &quot;%1&quot; was not carried out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gantry is held: &quot;%1&quot; was not carried out.
Resume or stop it first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not carried out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1 of the G-code file &quot;%2&quot; holds %3 characters besides its comments and blanks; Grbl reads at most %4.
No run was started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1 of the G-code file &quot;%2&quot; goes out as %3 bytes besides its comments and blanks; Grbl&apos;s receive buffer holds %4.
No run was started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1 of the G-code file &quot;%2&quot; goes out as %3 bytes besides its comments and blanks; Grbl&apos;s receive buffer holds %4.
The run was ended.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grbl refused homing (error %1):
%2
The gantry was not homed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The G-code file &quot;%1&quot; cannot be read.
No run was started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a folder, not a G-code file.
No run was started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The G-code file &quot;%1&quot; was not found.
No run was started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The G-code file &quot;%1&quot; holds no line to send.
No run was started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1 of the G-code file &quot;%2&quot; holds &quot;%3&quot;, which Grbl would take as a command.
No run was started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1 of the G-code file &quot;%2&quot; holds &quot;%3&quot;, which Grbl would take as a command.
The run was ended.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The command &quot;%1&quot; holds &quot;%2&quot;, which Grbl would take as a command.
It was not sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot find any serial ports, please check for the serial connection and start the module again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device on the selected serial port did not answer as Grbl.
Please check if the correct serial port is selected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open serial port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection to the gantry was lost.
Please check the cable and connect again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot get connection feedback,
Please check if the correct serial port is selected or the automated portal is turned on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Gcode File Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a gcode file to continue!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gantry did not answer within %1 seconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set origin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to set the current working position to the specified position?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open G-code File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GCode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Module</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to close the module?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gantry stopped answering at line %1 of the G-code file.
The run was ended.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The G-code run was ended at line %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gantry was reset to leave the limit alarm, and Grbl then reported:
%1
It was not unlocked: please home it, or click Unlock again to unlock it without homing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grbl refused line %1 of the G-code file (error %2):
%3
The run was ended.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ControllerArucoMarkerIS</name>
    <message>
        <source>The automated scan ended during the sweep of the board: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The automated scan ended in pass %1 of %2: %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Template Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a template to continue!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Video Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a video file to continue!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Video Camera Found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please click detect cameras and select a video camera from the camera input drop down menu to continue!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Industrial camera not connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please check the connection for the area scan portal industrial camera and continue!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Module</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module is still running, do you want to close?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to close the module?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The camera or camera backend is not available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The template file address is not a secure web address (https) and is not opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Stitched Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please create a stitched image before saving!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Stitched Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*.jpg;;*.jpeg;;*.png;;*.bmp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong template selected, Please select the correct template and try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please create a stitched image before generating!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Gcode File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*.gcode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Input Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Videos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GCode File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Helper GCode file was not found!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GCode Generator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to generate GCode file!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generated GCode file not found!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Live stitched image not found!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Weighted Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Realtime/result weighted image not found!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automated scan waits for the gantry: please home or unlock the machine to go on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automated Scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automated scan waits for the gantry: please home the machine to go on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The cloud backend did not answer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You are not signed in, or the cloud backend denied the templates to this session. Please sign in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The cloud backend denied the templates to this session. Please sign in again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None of the templates can be used:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The cloud backend holds no templates.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The cloud backend answered with an error (HTTP %1): %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading templates...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No template was found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Templates not loaded: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Templates loaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Templates Left Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These templates cannot be used and are not offered:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The templates could not be loaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The templates loaded before stay in the list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Templates Not Loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gantry has not been homed since it was connected, so its position is not referenced.
The helper program sweeps X 0 to 594 mm and Y 0 to 420 mm from the work origin, which must be the board&apos;s lower left corner.
Sweep the board from this position anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automated scan: the gantry sweeps the board from the work origin, which must be the board&apos;s lower left corner.</source>
        <translation></translation>
    </message>
    <message>
        <source>The merged image&apos;s height / width is %1, the template&apos;s is %2: the run stretches the board unevenly. &quot;Set Template Default Settings&quot; sets the template&apos;s size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stitched Image Too Large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image stitching failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The G-code could not be generated: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Heat Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The heat map cannot be shown: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the stitched image has none yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it could not be made at the end of the run: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it was made for another stitched image.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an unknown error occurred.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is no picture.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 failed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The stitched image was not saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The G-code was not generated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The G-code of the next pass was not generated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finding the unscanned areas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting the unscanned areas to white</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removing the position markers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removing the template details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Healing the unscanned and removed areas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copying the stitched picture</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ControllerCameraCalibration</name>
    <message>
        <source>Choose calibration pictures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your PC will now open the PDF file:  
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please print the Chessboard Pattern without any scaling.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Pictures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select some pictures with a chessboard pattern.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Less Pictures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select at least 10 different images with chessboard patterns.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Would you like to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Calibration File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera Calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your PC could not open the PDF file. Please open it yourself:  
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The PDF file could not be opened: it is missing. It belongs here:  
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please reinstall the application.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ControllerImageVectorizer</name>
    <message>
        <source>Vectorization of the image has been started. Please wait ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convertion Failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The conversion could not be started!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No image! Please select an image.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The vectorization of the image is complete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The vectorization of the image failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Images for Image Vectorizer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is nothing to be saved!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save SVG Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images (*.svg)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save SVG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The SVG could not be saved!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SVG saved successfully!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ControllerMainWindow</name>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please restart the application for full translation!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Input Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ControllerPipeline</name>
    <message>
        <source>The file type &quot;%1&quot; is not known. Please choose a name ending in .dxf, .svg, .gcode, .jpg, .jpeg, .png or .bmp.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The image could not be encoded as &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; could not be saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; was saved, but not completely.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is nothing to be saved!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no raster graphic (image) visible in the export operator. Please set a raster graphic from the image layer visible for the export operator.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing can be saved until the step computes again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file was not saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The image could not be encoded as &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ControllerPipelineTwo</name>
    <message>
        <source>The stitched picture could not be turned into a drawing.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DockWidgetOpInpToRasImage</name>
    <message>
        <source>Original Tab (Ctrl+1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Original</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Handle the import of raster graphics.
Allows the loading of a standard image. Supported file extensions are .jpg, .jpeg, .bmp and .png.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Image (Ctrl+O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Browse ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dimensions:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit depth/channel:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit depth total:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Input Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 MB (%2 bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 KB (%2 bytes)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DockWidgetOpRasToRasBinary</name>
    <message>
        <source>Black-White Tab (Ctrl+6)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black-White</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable or disable the Black-and-White filter (Binary filter).
Affects the black and white ratios within the image.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On/Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>White</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change the threshold between black and white ratio to get the required intensity.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calculate threshold value automatically</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DockWidgetOpRasToRasBlur</name>
    <message>
        <source>Blur Tab (Ctrl+4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable or disable the Gaussian Blur.
Exclude possible interferences within the image (Disguise of unnecessary pixel structures).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On/Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> -</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+ </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change blurring level intensity from (0-30)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DockWidgetOpRasToRasCameraCalib</name>
    <message>
        <source>Calibration Tab (Ctrl+2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable or disable camera calibration.
Enables an undistorted image, Help correct and reduce the radial and tangential distortions.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On/Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera Calibration File path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path of the selected calibration file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a calibration file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Add ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the selected calibration file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Calibration File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera Calibration File: 
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
does not exist!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameter in calibration file invalid.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a valid calibration file!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Camera Calibration XML-File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XML-File (*.xml)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DockWidgetOpRasToRasCanny</name>
    <message>
        <source>Edge Tab (Ctrl+8)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable or disable the Canny Edge Detector.
The Canny Edge Detector unfolds its full sensitivity when the binary filter is deactivated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On/Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are two thresholds (upper and lower*):

- If a pixel gradient value is higher than the upper threshold, the pixel is accepted as an edge.
- If a pixel gradient value is below the lower threshold, then it is rejected.
- If the pixel gradient is between the two thresholds, then it will be accepted only if it is connected to a pixel that is above the upper threshold.

Canny recommended a upper:lower ratio between 2:1 and 3:1.

* Which of the two sliders is the upper or lower does not matter. The one with the higher value is the upper one, the one with the lower value is the lower one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold lower:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold upper:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The results of the edge detection are influenced by the image noise.
By filtering out noise, incorrect edge detection is avoided.
The lower the value, the more noise is suppressed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Noise reduction:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calculate the L2 Gradient.
The L2 Gradient is more accurate, but more computationally intensive.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accuracy:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Increase</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DockWidgetOpRasToRasColorExchange</name>
    <message>
        <source>Color Exchange Tab (Ctrl+5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Exchange</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable or disable color exchange operator.
Provides the possibility to replace the occurrence of a selected color with any target color.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On/Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a color to exchange from.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>255</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold for red color channel value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>R :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold for red color channel value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold for green color channel value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold for green color channel value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold for blue color channel value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>B :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold for blue color channel value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold for alpha channel value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold for alpha channel value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a color to exchange to.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select color to replace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select replacement color</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DockWidgetOpRasToRasInvertColors</name>
    <message>
        <source>Invert Colors Tab (Ctrl+7)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invert Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable or disable invert color operator.
Affects the black and white coloring of the processed image.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On/Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This operator can only be turned On or Off.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DockWidgetOpRasToRasMask</name>
    <message>
        <source>Mask Tab (Ctrl+3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable or disable mask operator.
Allows the cropping of the imported image.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On/Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Input Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Result Image</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy</name>
    <message>
        <source>Detection Tab (Shift+1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retrieval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a mode to display the contours.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modes:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outer contours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All contours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Approximation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a mode to simplify the contours.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NONE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIMPLE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>L1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KCOS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simplify the displayed contours.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simplify:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line thickness:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change line thickness for displayed contours.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line color:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select line color for contours.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output behavior for Contours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Contour(s) to Drawing manually</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select line color for contours</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DockWidgetOpVecToOutExport</name>
    <message>
        <source>Export Tab (Shift+3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factor:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measure distances in the image or calculate the desired scaling factor by setting a distance.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stores an additional scaling factor in the DXF file which is interpreted as a unit by many programs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save each contour in a separate file (DXF only)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ignore colors (DXF only)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Splines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert Splines to Polylines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Granularity:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Save ...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DockWidgetOpVecToVecDrawing</name>
    <message>
        <source>Select line color for contours</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DockWidgetOpVecToVecSketcher</name>
    <message>
        <source>Drawing Tab (Shift+2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drawing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable and disable drawing operator.
The Drawing Operator provides granular manipulation of the vector contours.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On/Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input behavior for Contours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear existing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Svg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable CSS Styling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Point Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contour Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Id:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Radius:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Metadata:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line Thickness:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line Color:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change ...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExportGeometry</name>
    <message>
        <source>a point of the polygon is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a polygon needs at least two points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a control point of the spline is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an open spline needs at least two points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a closed spline needs at least three points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an end point of the line is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the centre of the circle is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the radius of the circle is zero or negative</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a point of the arc is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the radius of the arc is zero or negative</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a coordinate is not a finite number or lies beyond ±1e9 in the file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExportReport</name>
    <message>
        <source>The file &quot;%1&quot; could not be written: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>polygon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>spline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mask point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mask polygon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>circle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>arc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>element</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n element(s) could not be written and were left out:</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n shape(s) of the drawing</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>no file name was given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its name leads out of the chosen folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there were no contours to write</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GCodeWriter</name>
    <message>
        <source>G-code files hold polygons only</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GuardedApplication</name>
    <message>
        <source>An operation failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 failed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Everything else is kept as it was; you can go on working.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModelAreaScanPortal</name>
    <message>
        <source>Alarm Message : Hard limit triggered. Machine position is likely lost due to sudden and immediate halt. Re-homing is highly recommended.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Message : G-code motion target exceeds machine travel. Machine position safely retained. Alarm may be unlocked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Message : Reset while in motion. Grbl cannot guarantee position. Lost steps are likely. Re-homing is highly recommended.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Message : Probe fail. The probe is not in the expected initial state before starting probe cycle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Message : Probe fail. Probe did not contact the workpiece within the programmed travel for G38.2 and G38.4.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Message : Homing fail. Reset during active homing cycle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Message : Homing fail. Safety door was opened during active homing cycle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Message : Homing fail. Cycle failed to clear limit switch when pulling off. Try increasing pull-off setting or check wiring.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Message : Homing fail. Could not find limit switch within search distance.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Message : Homing fail. On dual axis machines, could not find the second limit switch for self-squaring.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A G-code word needs a letter, and none was found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A number in the line is missing or cannot be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This &apos;$&apos; command is not one that Grbl knows.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A value that must be positive is negative.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homing is not enabled in Grbl&apos;s settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The step pulse time must be at least 3 microseconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grbl&apos;s settings memory could not be read; the defaults are used.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This &apos;$&apos; command works only while Grbl is idle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G-code is locked out while Grbl is in alarm or jogging.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Soft limits need homing to be enabled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The line has more characters than Grbl reads in one line; it was not run.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This setting would make the step rate higher than Grbl supports.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The safety door was found open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The startup or build info line is longer than Grbl can store.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The jog target lies beyond the machine&apos;s travel; the jog was ignored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The jog command lacks &apos;=&apos; or holds a G-code that jogging does not allow.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Laser mode needs the PWM output.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The line holds a G-code command that Grbl does not support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The line holds more than one command of the same modal group.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No feed rate has been set.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A G-code command in the line needs a whole number.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Two commands in the line both need the axis words.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A G-code word appears twice in the line.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A command in the line needs axis words, and there are none.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The line number (N) is outside 1 to 9,999,999.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A command in the line lacks a P or L word it needs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only the work coordinate systems G54 to G59 are supported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>G53 needs G0 or G1 motion to be active.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The line has axis words that nothing uses while motion is cancelled (G80).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An arc has no axis words in the selected plane.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The motion&apos;s target is invalid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The arc radius is invalid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An arc needs at least one offset in the selected plane.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The line holds value words that nothing uses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tool length offset is not on the configured tool length axis.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tool number is higher than supported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grbl gives no meaning for this code.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModelArucoMarkerIS</name>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Area Scan Portal – Manual Operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Area Scan Portal – Automatic Operation</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModelImageStitching</name>
    <message>
        <source>An image stitching run is already under way.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to stitch images.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read image:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select some images!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No output file was chosen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The run would write over its input picture:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start image stitching calculation... first image: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get all descriptors with position...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keypoints detected:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Matches:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images size is different from image:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>and image:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw matches...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to stitch image: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> and image:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get all correspondence points...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Determine the best homogeneous matrix with RANSAC...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calculation of weight matrices...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calculation of the image size for output...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output image size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stitching image...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write the result image:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image stitching completed in:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The output image would be %1 x %2 pixels, more than the limit of %3 megapixels.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>row</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>from</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder of the output file does not exist:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Matches found: %1, needed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The run needs about %1 of memory, but only %2 is available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The stitched image was written, but not every file of the run:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It cannot be read as a settings file, so it is not overwritten.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its value of %1 is not one a settings file holds, so it is not overwritten.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The earlier file of that name could not be kept aside, so it is not replaced.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModelImageVectorizer</name>
    <message>
        <source>The picture could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The working copy could not be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture could not be read: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModelPipeline</name>
    <message>
        <source>White Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Original</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Exchange</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black-White</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invert Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drawing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vector:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (failed)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModelScaleFactor</name>
    <message>
        <source>Set Scale Factor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measure distances in the image or calculate the desired scaling factor by setting a distance.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factor:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pixel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Millimeter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Meter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inch</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OpInpToRasImage</name>
    <message>
        <source>Make sure the image file exists and it is accessible!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Path: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OpRasToRasCameraCalib</name>
    <message>
        <source>The square size is not a finite number.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The camera matrix is not of the form [fx s cx; 0 fy cy; 0 0 1] with finite values and positive focal lengths.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The focal length (%1, %2 px) is far outside the scale of the %3 x %4 px picture.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The skew (%1) would shear the picture out of itself.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The principal point (%1, %2) lies outside the %3 x %4 px picture.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A distortion coefficient is not a finite number or beyond %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The undistortion of these values is not a finite number.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The distortion folds the picture over itself.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The distortion moves most of the picture out of its frame: the corrected picture would show mostly the colour of its edge.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its elements are nested deeper than %1 levels.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is not a well-formed XML file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The element &quot;%1&quot; is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It cannot be read as a calibration file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;image_width&quot;, &quot;image_height&quot; and &quot;square_size&quot; must be numbers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The image size %1 x %2 is no picture size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The image size %1 x %2 is above the limit of %3 megapixels.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;camera_matrix&quot; is not a 3 x 3 matrix.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;distortion_coefficients&quot; does not hold 4, 5, 8, 12 or 14 numbers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is larger than the limit of %1 MB.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file cannot be read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The undistortion cannot be computed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;fisheye_model&quot; is neither 0 nor 1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A fisheye calibration needs exactly 4 distortion coefficients.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OpVecToVec</name>
    <message>
        <source>Undo last change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo last undo</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OpVecToVecDrawing</name>
    <message>
        <source>%1: the result would lie beyond ±1e9, more than a drawing can hold; nothing changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mirror selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Point position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Radius</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move point</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n element(s) left as they were: the offset would lie beyond ±1e9, more than a drawing can hold.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n corner(s) left: the arc&apos;s centre would lie beyond ±1e9, more than a drawing can hold.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Transform polygon to circle: %n polygon(s) left as they were: the circle would lie beyond ±1e9, more than a drawing can hold.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Select Element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chain Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select all elements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invert Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut Element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste Element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect points at same location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect two points at center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect two same type elements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transform to Spline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transform to Polygon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transform polygon to circle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transform connected lines to polygons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transform polygon to connected lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset Element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Spline Radius</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Chamfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Fillet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotate selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mirror selection horizontally</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mirror selection vertically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align selection to horizontal center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Align selection to vertical center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Isolate Element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invert visibility of all elements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide Element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show all elements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide all elements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Element Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Element Line Thickness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw rectangular polygons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw circles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw arcs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw open polygons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo last change on contour(s) (CTRL+Z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo last change on contour(s) (CTRL+Y)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Point (Del)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select all elements (CTRL+A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut selected elements (CTRL+X)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy selected elements (CTRL+C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste selected elements (CTRL+V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load elements from SVG file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contours were found.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Displaying the Contours in Drawing can take a long time.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To display Contours anyway, click &quot;Yes&quot;.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To deactivate Contours in Drawing, click &quot;No&quot;.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contour counter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> from </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visible Elements: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polygons: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Splines: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Circles: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arcs: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lines: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select line thickness for contours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line thickness:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy: nothing is selected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy: the selection holds no element of the drawing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut: nothing is selected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste: the clipboard is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste: the drawing editor is switched off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transform connected lines to polygons: no line is selected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transform polygon to circle: the selected polygon has no points.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transform polygon to circle: no polygon is selected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transform polygon to connected lines: no polygon is selected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transform to Spline: no polygon is selected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transform to Polygon: no spline is selected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Making the offset outlines…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset: cancelled; nothing changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset: the drawing changed while the offset was made; nothing changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset: select a line, polygon, spline, circle or arc.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n element(s) left as they were: the offset leaves nothing of them.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n circle(s) or arc(s) left as they were: the radius would not stay above zero.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Offset: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Chamfer: select the corner points to cut, with their polygon, spline or lines.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Chamfer Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Chamfer length </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Chamfer: the length must be greater than zero; nothing changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n corner(s) left: the length does not fit on their edges.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n corner(s) left: their edges lie on one straight line.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Set Chamfer: nothing changed. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Chamfer: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Fillet: select a point where exactly two lines meet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Fillet Radius</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Fillet Radius </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Fillet: the radius must be greater than zero; nothing changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n corner(s) left: the radius does not fit on their lines.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n corner(s) left: their lines lie on one straight line.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Set Fillet: nothing changed. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Fillet: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Spline Radius: select control points of a spline.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Spline Radius length </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Spline Radius: the length must be greater than zero; nothing changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n control point(s) left: the length does not fit on their edges.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Set Spline Radius: nothing changed. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Spline Radius: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotate selection: select the points to turn.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter rotation angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotation angle:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale selection: select the points to scale.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mirror selection: select the points to mirror.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Point needs a selected line, polygon edge or spline edge.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Point found no selected edge in the drawing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Point needs a selected point.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aligning needs two selected points or one selected edge.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The selected points have no valid position.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting points at the same location needs two selected points.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No two selected points lie at the same location.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting two points at their center needs exactly two selected points.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting needs two selected points, each the end of one element, both elements of the same kind.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only lines, polygons and splines can be connected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only open polygons and splines can be connected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Element needs one selected edge of a closed element, or of an open one with more than two points.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Element needs a selected open polygon or spline.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Element needs a selected element.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open SVG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SVG files (*.svg)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select line color for elements</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Operator</name>
    <message>
        <source>XML error: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its coordinates lie beyond ±1e9, more than a drawing can hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error loading SVG file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error:</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>... and %n more</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Loading SVG file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These shapes were left out:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot open file %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no file name was given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a regular file (a pipe, device or socket)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it became shorter while it was read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These elements were not loaded (the import reads lines, polylines, polygons and paths only):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>elements are nested deeper than %1 levels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>file too large: %1 MB, the limit is %2 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XML error at line %1, column %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file holds no SVG drawing: its root element is &lt;%1&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its elements are not in the SVG namespace: the root element &lt;%1&gt; needs xmlns=&quot;%2&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1: its entities expand the file beyond %2 characters, the limit for this file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1: an element has more than %2 attributes, the limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1: more than %2 namespace declarations are in force, the limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1: its DOCTYPE declares more than %2 attributes, the limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is not written in the encoding it declares (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file holds no SVG drawing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its coordinates are not finite after its transforms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Non-local references aren&apos;t supported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 at line %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This size cannot be used, so the drawing is not scaled by it:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the required attribute &quot;%1&quot; is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the attribute &quot;%1&quot; is negative</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the value of &quot;%1&quot; cannot be read: &quot;%2&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file ends too early</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expected &lt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expected &gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expected =</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expected ;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expected ?&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expected &apos; or &quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a processing instruction without a name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expected an attribute name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expected an element name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an attribute name ends after its prefix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an element name ends after its prefix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the closing tag does not match the element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid numeric character reference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an element name with two colons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a prefix without a namespace declaration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The step &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 failed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The black-and-white step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The blur step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The colour exchange step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The colour inversion step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The edge step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The mask step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The camera undistortion step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The contour step</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QMessageBox</name>
    <message>
        <source>Camera Calibration File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image size or orientation incorrect!
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The image calibration will not be correct!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Starting Application...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initializing Pipelines...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting up the main window...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velorix is a product of BRELTAQ.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All rights reserved.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SvgWriter</name>
    <message>
        <source>there is no drawing to render</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the SVG output could not be started</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewAboutVX</name>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BRELTAQ Software Engineering
All rights reserved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;a href=&quot;https://www.breltaq.example/velorix&quot;&gt;www.breltaq.example&lt;/a&gt;&lt;br/&gt;&lt;a href=&quot;mailto:support@breltaq.example&quot;&gt;support@breltaq.example&lt;/a&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;THIS SOFTWARE IS PROVIDED BY THE OWNER AND CONTRIBUTORS &amp;quot;AS IS&amp;quot; AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE OWNER OR CONTRIBUTORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES OF ANY KIND ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.&lt;/p&gt;&lt;p&gt;This product uses libraries of others, among them &lt;a href=&quot;https://www.qt.io&quot;&gt;Qt&lt;/a&gt; and &lt;a href=&quot;https://opencv.org&quot;&gt;OpenCV&lt;/a&gt;. Our thanks go to their makers.&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> About Qt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release date</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewAreaScanPortal</name>
    <message>
        <source>Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB Port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Browse...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feed Rate:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm/min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to absolute position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move relative to current position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distance:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset to given position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Work Positions [mm]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine Positions [mm]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feed Rate [mm/min]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Actions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actions Tool Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run or Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Soft Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Idle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Queue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Door</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller - DUV-UZ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controler Area Scan Portal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status: Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewArucoMarkerIS</name>
    <message>
        <source>Image Stitching with Position Markers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Controller DUV-UZ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;How-to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Tool Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View Tool Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale Factor Tool Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller DUV-UZ Tool Bar </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show camera view while generating</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera Input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Detect Cameras</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get a list of all detected cameras</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a video resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exposure (us)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Camera exposure only works with industrial cameras&lt;/p&gt;&lt;p&gt;Range Limit (28 - 1000000)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BalanceWhiteAuto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continuous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip video images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder Path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reload Templates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download the selected template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Template Default Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set template default settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aspect Ratio Height / Width : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width of merged image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height of merged image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Algorithm Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image section size in Px</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller - DUV-UZ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller Area Scan Portal - Automatic Operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB Port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contour tracking for precise scanning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No of contour tracking precise scans:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Browser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feed Rate:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm/min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to absolute position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move relative to current position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distance:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Origin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Working Position [mm]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Machine Position [mm]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feed Rate [mm/min]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate and Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Heat Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crossfade value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set unscanned areas to white</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove position markers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove template details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Heal the unscanned and removed area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Stop Generation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Generation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Generate Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Delete Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Save Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate GCode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Online Instruction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Template PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detect Cameras</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Controller - DUV-UZ Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Controller - Area Scan Portal - Automatic Operation Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Camera View Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run or Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Soft Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore View Layout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Idle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Queue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Door</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Selection:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controler Area Scan Portal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Generating</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is an image in the application view. When you start the generation, the already existing image will be deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to delete the image?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Searching for cameras...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Searching for cameras complete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No live camera input selection option selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a live camera option from the input selection drop down menu to continue!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Video Camera Found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please click detect cameras and select a video camera from the camera input drop down menu to continue!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewCameraCalibration</name>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;How-to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera Calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calibration Pictures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re-Projection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add images for calibration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the selected image.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete all images.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Remove All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calibrates the camera based on the selected images and creates a calibration file for further use.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Create calibration file ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How-to Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View ToolBar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online Instruction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online Instruction (Ctrl+I)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chessboard as PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chessboard as PDF (Ctrl+P)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Selected Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Selected Image (Ctrl+R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove All Images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove All Images (Ctrl+Shift+R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Shift+R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Create Calibration File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Calibration File (Ctrl+B)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add New Images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add New Images (Ctrl+O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>passed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please wait until the calibration has finished.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewGraphicsViewVX</name>
    <message>
        <source>Select with left mouse click</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select with rectangle field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moving the view with the left mouse button</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom in/out with left mouse button</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom to fit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom to fit all elements in graphics view (CTRL+F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toggle cross hair</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toggle diagonal cross hair</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toggle grid view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotate view</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewImagePreviewer</name>
    <message>
        <source>Camera View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewImageStitching</name>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;How-to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Stitching ToolBar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings ToolBar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View ToolBar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Stitching with an Overview Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add New Images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Selected Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove All Images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Remove All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set to Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set to Bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Push Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Push Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Image Stitching</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Start Image Stitching</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RANSAC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max. Feature Distance [px]: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>blend out the seams in images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Multi Band Blending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>enable blending out seams in images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>disable blending out seams in images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Details of Image Stitching Calculation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get a sharpened output image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High Pass Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get a smoothed output image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low Pass Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get Corresponding point matches in images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Matches in Images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get image stitching details in a text file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get image stitching options and parameter values in a configuration file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add New Images (Ctrl+O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Selected Image (Ctrl+R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove All Images (Ctrl+Shift+R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+Shift+R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Image Stitching (Ctrl+B)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Settings (Ctrl+S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Settings (Ctrl+L)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+L</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore Default Settings (Ctrl+D)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online Instruction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online Instruction (Ctrl+I)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please wait until the image stitching has finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Images for Image Stitching</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the item you want to remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the item you want to push up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the item you want to push down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the item you want to push top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the item you want to push bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select some images!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Stitched Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images (*.jpg)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to stitch images processString Not Found!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successful</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Stitching Successful</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Stitching Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stitched Image Written, Some Files Missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Settings File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files (*.ini)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Settings File</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewImageVectorizer</name>
    <message>
        <source>MainWindow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;How-To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Vectorizer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Browse Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clustring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black and white, binary image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black and White</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>True color image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shapes disjoint with others</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cutout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stack shapes on top of another</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stacked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard patches smaller than X px in size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter Speckle:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of significant bits to use in a RGB channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Precision:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color difference between gradient layers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gradient Step:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Curve Fitting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exact cluster boundary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pixel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simplify to polygon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polygon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smooth and curve-fit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimum momentary angle (in degrees) to be considered a corner (to be kept after smoothing)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corner Threshold:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Perform iterative subdivide smooth until all segments are shorter than this length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Segment Length:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimum angle displacement (in degrees) to be considered a cutting point between curves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Splice Threshold:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Generate SVG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save SVG From QT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Save SVG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save SVG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Generating SVG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Online Instruction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tracer is running</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewMainWindow</name>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Modules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu ToolBar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layer ToolBar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View ToolBar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale factor Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drawing ToolBar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Image (Ctrl+O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export DXF or Save Image (Ctrl+S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Theme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Velorix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit www.breltaq.example</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit our YouTube Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Reload the original image (Ctrl+R)&lt;/p&gt;&lt;p&gt;Reload the original image from the hard disk. This is a convenient way to edit the image in parallel in another graphics program.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera Calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera Calibration to eliminate lens errors such as distortion in the captured images.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore View Layout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit www.velorix.example</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Stitching with an Overview Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reduce perspective distortions in an image using image stitching with an Overview Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Vectorizer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Stitching with Position Markers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corner Layout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top left corner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top right corner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom left corner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom right corner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top dock area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left dock area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right dock area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom dock area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ruler Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left Ruler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top Ruler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right Ruler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom Ruler</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Polygons in Detection: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to exit?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings could not be saved in &quot;%1&quot;: %2
The earlier settings are kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Input Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewModuleWindow</name>
    <message>
        <source>Your browser will now take you to the website: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please read all notes first and then follow the instructions!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewOffsetSettingsDialog</name>
    <message>
        <source>Offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sharp offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Round offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chamfer offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Geometry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Base</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create offset</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewOptions</name>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mouse Scroll Wheel:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invert zoom direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Point Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Point Size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Point Behaviour:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Static</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dynamic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drawing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewScaleFactorDialog</name>
    <message>
        <source>Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set distance value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewScaleFactorSettingsDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale Factor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Ratio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Scale Factor</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewWhatsNewDialog</name>
    <message>
        <source>Whats New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;We have new features and improvements for you, check our latest updates!&lt;/p&gt;&lt;p&gt;Whats New: &lt;a href=&quot;https://docs.breltaq.example/velorix/whats-new&quot;&gt;docs.breltaq.example/velorix/whats-new&lt;/a&gt;&lt;/p&gt;&lt;p&gt;Changelog: &lt;a href=&quot;https://docs.breltaq.example/velorix/changelog&quot;&gt;docs.breltaq.example/velorix/changelog&lt;/a&gt;&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BRELTAQ Software Engineering. All rights reserved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do not show this message till the next update.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release date</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VxGraphicsItemArc</name>
    <message>
        <source>Type: Arc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direction:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clockwise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anti-Clockwise</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VxGraphicsItemCircle</name>
    <message>
        <source>Type: Circle</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VxGraphicsItemLine</name>
    <message>
        <source>Type: Line</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VxGraphicsItemPoint</name>
    <message>
        <source>Type: Point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Referenced Elements: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VxGraphicsItemPolygonLine</name>
    <message>
        <source>Type: Polygon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Element open: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>True</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>False</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VxGraphicsItemSplineLine</name>
    <message>
        <source>Type: Spline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Element open: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>True</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>False</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>daoBack4App</name>
    <message>
        <source>You are successfully logged in!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User email is not verified!
Would you like to send the verification link again?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your password is incorrect.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User email not registered, please sign up the email before login.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please login with a user account!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You are successfully logged out!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its board or marker size is not a positive number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its marker size is too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its scale factor or unit is not usable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a marker position is not a pair of numbers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a marker lies outside the board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Template &quot;%1&quot; was left out: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds no marker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its output size is not between 1 and %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>marker id %1 is not a whole number from 0 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>marker id %1 is given more than once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a value is missing or of another kind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Template number %1 was left out: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No cloud backend is configured.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The configured cloud backend address was refused: it names no server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The configured cloud backend address %1 was refused: only https:// addresses are allowed (http:// only to this computer), because the password and the session travel over it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The configured cloud backend address was refused: it is not a valid web address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its markers would be smaller than a pixel in the output image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>scale factor unit %1 is not a whole number from 0 to %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vx::FailureText</name>
    <message>
        <source>there is not enough memory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an unexpected error occurred.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vx::PictureHeader</name>
    <message>
        <source>The picture is %1 x %2 pixels (%3 megapixels); pictures above %4 megapixels are not opened.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vx::PictureReader</name>
    <message>
        <source>The file does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file cannot be read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture is damaged: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is not a picture the program can read, or it is damaged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture could not be decoded: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is not enough memory to decode the picture.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is %1 MB; with the picture limit of %2 megapixels, picture files above %3 MB are not opened.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vx::ProgramSettings</name>
    <message>
        <source>it was not read, so it is not replaced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its lock file cannot be made</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its lock file cannot be made: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it cannot be replaced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is too large for a settings file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its keys are too long for its size</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vx::SaveTarget</name>
    <message>
        <source>&quot;%1&quot; exists and is not a regular file; it is not overwritten.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no picture to write.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file type &quot;%1&quot; is not known.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture could not be encoded as &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture could not be encoded as &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; could not be written: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UserInputGate</name>
    <message>
        <source>Not taken: the gantry is still waiting for Grbl&apos;s answer. Stop, Hold, Run or Resume and Disconnect are taken at once.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
