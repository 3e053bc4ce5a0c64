<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ControllerMainWindow</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Please restart the application for full translation!</source>
        <translation>Bitte starten Sie die Anwendung neu, um sie vollständig zu übersetzen!</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Starting Application...</source>
        <translation>Anwendung wird gestartet...</translation>
    </message>
    <message>
        <source>Initializing Pipelines...</source>
        <translation>Pipelines werden initialisiert...</translation>
    </message>
    <message>
        <source>Setting up the main window...</source>
        <translation>Hauptfenster wird eingerichtet...</translation>
    </message>
    <message>
        <source>Velorix is a product of BRELTAQ.</source>
        <translation>Velorix ist ein Produkt von BRELTAQ.</translation>
    </message>
    <message>
        <source>All rights reserved.</source>
        <translation>Alle Rechte vorbehalten.</translation>
    </message>
</context>
<context>
    <name>ViewMainWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Modules</source>
        <translation>&amp;Module</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Werkzeuge</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Menu ToolBar</source>
        <translation>Menü-Werkzeugleiste</translation>
    </message>
    <message>
        <source>Layer ToolBar</source>
        <translation>Ebenen-Werkzeugleiste</translation>
    </message>
    <message>
        <source>View ToolBar</source>
        <translation>Ansicht-Werkzeugleiste</translation>
    </message>
    <message>
        <source>Scale factor Toolbar</source>
        <translation>Maßstab-Werkzeugleiste</translation>
    </message>
    <message>
        <source>Drawing ToolBar</source>
        <translation>Zeichnen-Werkzeugleiste</translation>
    </message>
    <message>
        <source>&amp;Open ...</source>
        <translation>Ö&amp;ffnen ...</translation>
    </message>
    <message>
        <source>Open Image (Ctrl+O)</source>
        <translation>Bild öffnen (Strg+O)</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>&amp;Save ...</source>
        <translation>&amp;Speichern ...</translation>
    </message>
    <message>
        <source>Export DXF or Save Image (Ctrl+S)</source>
        <translation>DXF exportieren oder Bild speichern (Strg+S)</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Design</translation>
    </message>
    <message>
        <source>About Velorix</source>
        <translation>Über Velorix</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Nach Aktualisierungen suchen</translation>
    </message>
    <message>
        <source>Visit www.breltaq.example</source>
        <translation>www.breltaq.example besuchen</translation>
    </message>
    <message>
        <source>Visit our YouTube Channel</source>
        <translation>Unseren YouTube-Kanal besuchen</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Reload the original image (Ctrl+R)&lt;/p&gt;&lt;p&gt;Reload the original image from the hard disk. This is a convenient way to edit the image in parallel in another graphics program.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Originalbild neu laden (Strg+R)&lt;/p&gt;&lt;p&gt;Lädt das Originalbild erneut von der Festplatte. So lässt sich das Bild bequem parallel in einem anderen Grafikprogramm bearbeiten.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Camera Calibration</source>
        <translation>Kamerakalibrierung</translation>
    </message>
    <message>
        <source>Camera Calibration to eliminate lens errors such as distortion in the captured images.</source>
        <translation>Kamerakalibrierung, um Objektivfehler wie Verzeichnung in den aufgenommenen Bildern zu beseitigen.</translation>
    </message>
    <message>
        <source>Restore View Layout</source>
        <translation>Ansichtslayout wiederherstellen</translation>
    </message>
    <message>
        <source>Visit www.velorix.example</source>
        <translation>www.velorix.example besuchen</translation>
    </message>
    <message>
        <source>Web Help</source>
        <translation>Online-Hilfe</translation>
    </message>
    <message>
        <source>Image Stitching with an Overview Image</source>
        <translation>Bildzusammenfügung mit einem Übersichtsbild</translation>
    </message>
    <message>
        <source>Reduce perspective distortions in an image using image stitching with an Overview Image</source>
        <translation>Perspektivische Verzerrungen eines Bildes durch Zusammenfügen mit einem Übersichtsbild verringern</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Image Vectorizer</source>
        <translation>Bildvektorisierer</translation>
    </message>
    <message>
        <source>Image Stitching with Position Markers</source>
        <translation>Bildzusammenfügung mit Positionsmarkern</translation>
    </message>
    <message>
        <source>Corner Layout</source>
        <translation>Eckenaufteilung</translation>
    </message>
    <message>
        <source>Top left corner</source>
        <translation>Obere linke Ecke</translation>
    </message>
    <message>
        <source>Top right corner</source>
        <translation>Obere rechte Ecke</translation>
    </message>
    <message>
        <source>Bottom left corner</source>
        <translation>Untere linke Ecke</translation>
    </message>
    <message>
        <source>Bottom right corner</source>
        <translation>Untere rechte Ecke</translation>
    </message>
    <message>
        <source>Top dock area</source>
        <translation>Oberer Andockbereich</translation>
    </message>
    <message>
        <source>Left dock area</source>
        <translation>Linker Andockbereich</translation>
    </message>
    <message>
        <source>Right dock area</source>
        <translation>Rechter Andockbereich</translation>
    </message>
    <message>
        <source>Bottom dock area</source>
        <translation>Unterer Andockbereich</translation>
    </message>
    <message>
        <source>Ruler Settings</source>
        <translation>Lineale</translation>
    </message>
    <message>
        <source>Left Ruler</source>
        <translation>Linkes Lineal</translation>
    </message>
    <message>
        <source>Top Ruler</source>
        <translation>Oberes Lineal</translation>
    </message>
    <message>
        <source>Right Ruler</source>
        <translation>Rechtes Lineal</translation>
    </message>
    <message>
        <source>Bottom Ruler</source>
        <translation>Unteres Lineal</translation>
    </message>
    <message>
        <source> Polygons in Detection: </source>
        <translation> Polygone in der Erkennung: </translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Are you sure you want to exit?</source>
        <translation>Möchten Sie das Programm wirklich beenden?</translation>
    </message>
    <message>
        <source>Open Input Image</source>
        <translation>Eingabebild öffnen</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Bilder</translation>
    </message>
</context>
<context>
    <name>ViewOptions</name>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Mouse Scroll Wheel:</source>
        <translation>Mausrad:</translation>
    </message>
    <message>
        <source>Invert zoom direction</source>
        <translation>Zoomrichtung umkehren</translation>
    </message>
    <message>
        <source>Detect</source>
        <translation>Erkennung</translation>
    </message>
    <message>
        <source>Point Settings</source>
        <translation>Punkteinstellungen</translation>
    </message>
    <message>
        <source>Point Size:</source>
        <translation>Punktgröße:</translation>
    </message>
    <message>
        <source>Point Behaviour:</source>
        <translation>Punktverhalten:</translation>
    </message>
    <message>
        <source>Static</source>
        <translation>Statisch</translation>
    </message>
    <message>
        <source>Dynamic</source>
        <translation>Dynamisch</translation>
    </message>
    <message>
        <source>Drawing</source>
        <translation>Zeichnen</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
</context>
</TS>
