<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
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
        <source>Open Input Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images</source>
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
</TS>
