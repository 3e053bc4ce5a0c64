<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BusinessArucoMarkerIS</name>
    <message>
        <source>Dll library files not found please check for updates or reinstall the application</source>
        <translation>Bibliotheksdateien nicht gefunden, bitte suchen Sie nach Aktualisierungen oder installieren Sie die Anwendung neu</translation>
    </message>
    <message>
        <source>Start video image stitching calculation... selected video: </source>
        <translation>Starte die Berechnung des Video-Bildzusammenfügens... gewähltes Video: </translation>
    </message>
    <message>
        <source>Get all video frame details...</source>
        <translation>Alle Angaben der Videobilder werden gelesen...</translation>
    </message>
    <message>
        <source>Cannot open camera</source>
        <translation>Die Kamera kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Images are processed...</source>
        <translation>Die Bilder werden verarbeitet...</translation>
    </message>
    <message>
        <source>Image stitching completed in:</source>
        <translation>Bildzusammenfügung abgeschlossen in:</translation>
    </message>
    <message>
        <source>Image stitching stopped after:</source>
        <translation>Bildzusammenfügung abgebrochen nach:</translation>
    </message>
    <message>
        <source>Image stitching failed: no frame could be read from the input.</source>
        <translation>Bildzusammenfügung fehlgeschlagen: Aus der Eingabe konnte kein Bild gelesen werden.</translation>
    </message>
    <message>
        <source>Image stitching failed: the frame skip left no frame to process.</source>
        <translation>Bildzusammenfügung fehlgeschlagen: Durch das Überspringen von Bildern blieb kein Bild zur Verarbeitung.</translation>
    </message>
    <message>
        <source>Image stitching failed: no marker of the selected template was found.</source>
        <translation>Bildzusammenfügung fehlgeschlagen: Kein Marker der gewählten Vorlage wurde gefunden.</translation>
    </message>
    <message>
        <source>Image stitching failed: no frame showed at least four markers of the selected template.</source>
        <translation>Bildzusammenfügung fehlgeschlagen: Kein Bild zeigte mindestens vier Marker der gewählten Vorlage.</translation>
    </message>
    <message>
        <source>Image stitching failed: no frame could be placed on the stitched image.</source>
        <translation>Bildzusammenfügung fehlgeschlagen: Kein Bild konnte im zusammengefügten Bild platziert werden.</translation>
    </message>
    <message>
        <source>the video ended after %1 of its %2 frames</source>
        <translation>das Video endete nach %1 seiner %2 Bilder</translation>
    </message>
    <message>
        <source>the stitched image of %1 x %2 pixels is not between 1 and %3 pixels on each side.</source>
        <translation>das zusammengefügte Bild mit %1 x %2 Pixeln liegt nicht auf jeder Seite zwischen 1 und %3 Pixeln.</translation>
    </message>
    <message>
        <source>Image stitching failed: %1</source>
        <translation>Bildzusammenfügung fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>the heat map could not be made: %1</source>
        <translation>das Wärmebild konnte nicht erstellt werden: %1</translation>
    </message>
    <message>
        <source>a stitched image of %1 x %2 pixels needs about %3 of memory, but only %4 are available.</source>
        <translation>ein zusammengefügtes Bild mit %1 x %2 Pixeln braucht etwa %3 Speicher, verfügbar sind aber nur %4.</translation>
    </message>
</context>
<context>
    <name>BusinessCameraCalibration</name>
    <message>
        <source>Calibration failed!</source>
        <translation>Kalibrierung fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Calibration started, please wait!</source>
        <translation>Kalibrierung gestartet, bitte warten!</translation>
    </message>
    <message>
        <source>Picture succeeded: </source>
        <translation>Bild erfolgreich: </translation>
    </message>
    <message>
        <source>Picture failed: </source>
        <translation>Bild fehlgeschlagen: </translation>
    </message>
    <message>
        <source>Calibration failed, please use a set of images on which a chessboard pattern can be seen for calibration.</source>
        <translation>Kalibrierung fehlgeschlagen, bitte verwenden Sie für die Kalibrierung Bilder, auf denen ein Schachbrettmuster zu sehen ist.</translation>
    </message>
    <message>
        <source>Calibration failed, please use at least 10 images to improve the calibration.</source>
        <translation>Kalibrierung fehlgeschlagen, bitte verwenden Sie mindestens 10 Bilder, um die Kalibrierung zu verbessern.</translation>
    </message>
    <message>
        <source>Calibration succeeded.</source>
        <translation>Kalibrierung erfolgreich.</translation>
    </message>
    <message>
        <source>Average re-projection error = </source>
        <translation>Mittlerer Rückprojektionsfehler = </translation>
    </message>
    <message>
        <source>Use at least 10 images to improve the calibration.</source>
        <translation>Verwenden Sie mindestens 10 Bilder, um die Kalibrierung zu verbessern.</translation>
    </message>
    <message>
        <source>The calibration file cannot be written: </source>
        <translation>Die Kalibrierdatei kann nicht geschrieben werden: </translation>
    </message>
</context>
<context>
    <name>CheckForUpdates</name>
    <message>
        <source>Updater</source>
        <translation>Aktualisierung</translation>
    </message>
    <message>
        <source>Error while searching for updates!</source>
        <translation>Fehler bei der Suche nach Aktualisierungen!</translation>
    </message>
    <message>
        <source>No Updates available!</source>
        <translation>Keine Aktualisierungen verfügbar!</translation>
    </message>
    <message>
        <source>Update available!
</source>
        <translation>Aktualisierung verfügbar!
</translation>
    </message>
    <message>
        <source>Would you like to update now?
</source>
        <translation>Möchten Sie jetzt aktualisieren?
</translation>
    </message>
    <message>
        <source> will be closed!</source>
        <translation> wird geschlossen!</translation>
    </message>
</context>
<context>
    <name>ControllerAreaScanPortal</name>
    <message>
        <source>The gantry is held (Grbl reports &quot;%1&quot;): it takes no command until it is resumed or reset.
Click Stop to reset it once it rests, or Run or Resume to go on with what it holds.</source>
        <translation>Das Portal ist angehalten (Grbl meldet &quot;%1&quot;): Es nimmt keinen Befehl an, bis es fortgesetzt oder zurückgesetzt wird.
Stopp klicken, um es im Stillstand zurückzusetzen, oder Starten oder Fortsetzen, um das Angehaltene fortzuführen.</translation>
    </message>
    <message>
        <source>The gantry waits at its safety door (Grbl reports &quot;%1&quot;): it takes no command until it is reset.
Click Stop to reset it once it rests.</source>
        <translation>Das Portal wartet an seiner Schutztür (Grbl meldet &quot;%1&quot;): Es nimmt keinen Befehl an, bis es zurückgesetzt wird.
Stopp klicken, um es im Stillstand zurückzusetzen.</translation>
    </message>
    <message>
        <source>Its state is unknown: please check the machine before connecting again.</source>
        <translation>Sein Zustand ist unbekannt: bitte die Maschine prüfen, bevor sie wieder verbunden wird.</translation>
    </message>
    <message>
        <source>The gantry did not answer within %1 seconds while it was being disconnected: it was held, not reset, and the connection was closed.</source>
        <translation>Das Portal hat beim Trennen nicht innerhalb von %1 Sekunden geantwortet: es wurde angehalten, nicht zurückgesetzt, und die Verbindung wurde geschlossen.</translation>
    </message>
    <message>
        <source>The gantry did not answer within %1 seconds while it was being stopped: it was held, not reset, and the connection was closed.</source>
        <translation>Das Portal hat beim Stoppen nicht innerhalb von %1 Sekunden geantwortet: es wurde angehalten, nicht zurückgesetzt, und die Verbindung wurde geschlossen.</translation>
    </message>
    <message>
        <source>The gantry did not come to rest within %1 seconds while it was being disconnected: it was held, not reset, and the connection was closed.</source>
        <translation>Das Portal ist beim Trennen nicht innerhalb von %1 Sekunden zur Ruhe gekommen: es wurde angehalten, nicht zurückgesetzt, und die Verbindung wurde geschlossen.</translation>
    </message>
    <message>
        <source>The gantry did not come to rest within %1 seconds of the Stop: it was held, not reset, and the connection was closed.</source>
        <translation>Das Portal ist nicht innerhalb von %1 Sekunden nach dem Stopp zur Ruhe gekommen: es wurde angehalten, nicht zurückgesetzt, und die Verbindung wurde geschlossen.</translation>
    </message>
    <message>
        <source>The gantry was reset, but did not report its state within %1 seconds: the connection was closed.</source>
        <translation>Das Portal wurde zurückgesetzt, hat seinen Zustand aber nicht innerhalb von %1 Sekunden gemeldet: die Verbindung wurde geschlossen.</translation>
    </message>
    <message>
        <source>the run has not ended</source>
        <translation>der Lauf ist nicht beendet</translation>
    </message>
    <message>
        <source>the program ran to its end</source>
        <translation>das Programm lief bis zu seinem Ende</translation>
    </message>
    <message>
        <source>the gantry was stopped</source>
        <translation>das Portal wurde gestoppt</translation>
    </message>
    <message>
        <source>Grbl refused a line of the program</source>
        <translation>Grbl hat eine Zeile des Programms abgelehnt</translation>
    </message>
    <message>
        <source>Grbl raised an alarm</source>
        <translation>Grbl hat einen Alarm ausgelöst</translation>
    </message>
    <message>
        <source>the gantry stopped answering</source>
        <translation>das Portal antwortet nicht mehr</translation>
    </message>
    <message>
        <source>the connection to the gantry was lost</source>
        <translation>die Verbindung zum Portal ging verloren</translation>
    </message>
    <message>
        <source>the gantry was disconnected</source>
        <translation>das Portal wurde getrennt</translation>
    </message>
    <message>
        <source>The gantry stopped answering after the last line of the G-code file.
The run was ended.</source>
        <translation>Das Portal antwortete nach der letzten Zeile der G-Code-Datei nicht mehr.
Der Lauf wurde beendet.</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>Run or Resume</source>
        <translation>Starten oder Fortsetzen</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Referenzfahrt</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Entsperren</translation>
    </message>
    <message>
        <source>Move relative to current position</source>
        <translation>Relativ zur aktuellen Position fahren</translation>
    </message>
    <message>
        <source>Move to absolute position</source>
        <translation>Zu absoluter Position fahren</translation>
    </message>
    <message>
        <source>Reset Zero</source>
        <translation>Nullpunkt hier</translation>
    </message>
    <message>
        <source>Soft Reset</source>
        <translation>Soft-Reset</translation>
    </message>
    <message>
        <source>The gantry is being stopped: &quot;%1&quot; was not carried out.
Nothing reaches the gantry until Grbl has been reset; try again once it is idle.</source>
        <translation>Das Portal wird gestoppt: &quot;%1&quot; wurde nicht ausgeführt.
Bis Grbl zurückgesetzt ist, erreicht nichts das Portal; bitte erneut versuchen, sobald es im Leerlauf ist.</translation>
    </message>
    <message>
        <source>The gantry is being disconnected: &quot;%1&quot; was not carried out.</source>
        <translation>Das Portal wird getrennt: &quot;%1&quot; wurde nicht ausgeführt.</translation>
    </message>
    <message>
        <source>The gantry is still connecting: &quot;%1&quot; was not carried out.</source>
        <translation>Das Portal wird noch verbunden: &quot;%1&quot; wurde nicht ausgeführt.</translation>
    </message>
    <message>
        <source>The gantry is held: &quot;%1&quot; was not carried out.
Resume or stop it first.</source>
        <translation>Das Portal ist angehalten: &quot;%1&quot; wurde nicht ausgeführt.
Bitte zuerst fortsetzen oder stoppen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not carried out.</source>
        <translation>&quot;%1&quot; wurde nicht ausgeführt.</translation>
    </message>
    <message>
        <source>Line %1 of the G-code file &quot;%2&quot; holds %3 characters besides its comments and blanks; Grbl reads at most %4.
No run was started.</source>
        <translation>Zeile %1 der G-Code-Datei &quot;%2&quot; enthält außer Kommentaren und Leerzeichen %3 Zeichen; Grbl liest höchstens %4.
Es wurde kein Lauf gestartet.</translation>
    </message>
    <message>
        <source>Line %1 of the G-code file &quot;%2&quot; goes out as %3 bytes besides its comments and blanks; Grbl&apos;s receive buffer holds %4.
No run was started.</source>
        <translation>Zeile %1 der G-Code-Datei &quot;%2&quot; wird außer Kommentaren und Leerzeichen als %3 Bytes gesendet; der Empfangspuffer von Grbl fasst %4.
Es wurde kein Lauf gestartet.</translation>
    </message>
    <message>
        <source>Line %1 of the G-code file &quot;%2&quot; goes out as %3 bytes besides its comments and blanks; Grbl&apos;s receive buffer holds %4.
The run was ended.</source>
        <translation>Zeile %1 der G-Code-Datei &quot;%2&quot; wird außer Kommentaren und Leerzeichen als %3 Bytes gesendet; der Empfangspuffer von Grbl fasst %4.
Der Lauf wurde beendet.</translation>
    </message>
    <message>
        <source>Grbl refused homing (error %1):
%2
The gantry was not homed.</source>
        <translation>Grbl hat die Referenzfahrt abgelehnt (Fehler %1):
%2
Das Portal wurde nicht referenziert.</translation>
    </message>
    <message>
        <source>The G-code file &quot;%1&quot; cannot be read.
No run was started.</source>
        <translation>Die G-Code-Datei &quot;%1&quot; kann nicht gelesen werden.
Es wurde kein Lauf gestartet.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a folder, not a G-code file.
No run was started.</source>
        <translation>&quot;%1&quot; ist ein Ordner, keine G-Code-Datei.
Es wurde kein Lauf gestartet.</translation>
    </message>
    <message>
        <source>The G-code file &quot;%1&quot; was not found.
No run was started.</source>
        <translation>Die G-Code-Datei &quot;%1&quot; wurde nicht gefunden.
Es wurde kein Lauf gestartet.</translation>
    </message>
    <message>
        <source>The G-code file &quot;%1&quot; holds no line to send.
No run was started.</source>
        <translation>Die G-Code-Datei &quot;%1&quot; enthält keine Zeile, die gesendet werden kann.
Es wurde kein Lauf gestartet.</translation>
    </message>
    <message>
        <source>Line %1 of the G-code file &quot;%2&quot; holds &quot;%3&quot;, which Grbl would take as a command.
No run was started.</source>
        <translation>Zeile %1 der G-Code-Datei &quot;%2&quot; enthält das Zeichen &quot;%3&quot;, das Grbl als Befehl ausführen würde.
Es wurde kein Lauf gestartet.</translation>
    </message>
    <message>
        <source>Line %1 of the G-code file &quot;%2&quot; holds &quot;%3&quot;, which Grbl would take as a command.
The run was ended.</source>
        <translation>Zeile %1 der G-Code-Datei &quot;%2&quot; enthält das Zeichen &quot;%3&quot;, das Grbl als Befehl ausführen würde.
Der Lauf wurde beendet.</translation>
    </message>
    <message>
        <source>The command &quot;%1&quot; holds &quot;%2&quot;, which Grbl would take as a command.
It was not sent.</source>
        <translation>Der Befehl &quot;%1&quot; enthält das Zeichen &quot;%2&quot;, das Grbl als Befehl ausführen würde.
Er wurde nicht gesendet.</translation>
    </message>
    <message>
        <source>Cannot find any serial ports, please check for the serial connection and start the module again.</source>
        <translation>Keine seriellen Schnittstellen gefunden. Bitte die serielle Verbindung prüfen und das Modul neu starten.</translation>
    </message>
    <message>
        <source>The device on the selected serial port did not answer as Grbl.
Please check if the correct serial port is selected.</source>
        <translation>Das Gerät an der gewählten seriellen Schnittstelle hat nicht als Grbl geantwortet.
Bitte prüfen, ob die richtige Schnittstelle gewählt ist.</translation>
    </message>
    <message>
        <source>Cannot open serial port</source>
        <translation>Serielle Schnittstelle kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>The connection to the gantry was lost.
Please check the cable and connect again.</source>
        <translation>Die Verbindung zum Portal ist abgerissen.
Bitte das Kabel prüfen und erneut verbinden.</translation>
    </message>
    <message>
        <source>Cannot get connection feedback,
Please check if the correct serial port is selected or the automated portal is turned on.</source>
        <translation>Keine Rückmeldung über die Verbindung,
Bitte prüfen, ob die richtige Schnittstelle gewählt und das automatische Portal eingeschaltet ist.</translation>
    </message>
    <message>
        <source>No Gcode File Selected</source>
        <translation>Keine G-Code-Datei gewählt</translation>
    </message>
    <message>
        <source>Please select a gcode file to continue!</source>
        <translation>Bitte eine G-Code-Datei wählen, um fortzufahren!</translation>
    </message>
    <message>
        <source>The gantry did not answer within %1 seconds.</source>
        <translation>Das Portal hat nicht innerhalb von %1 Sekunden geantwortet.</translation>
    </message>
    <message>
        <source>Set origin</source>
        <translation>Nullpunkt setzen</translation>
    </message>
    <message>
        <source>Are you sure you want to set the current working position to the specified position?</source>
        <translation>Soll die aktuelle Arbeitsposition wirklich auf die angegebene Position gesetzt werden?</translation>
    </message>
    <message>
        <source>Open G-code File</source>
        <translation>G-Code-Datei öffnen</translation>
    </message>
    <message>
        <source>GCode</source>
        <translation>G-Code</translation>
    </message>
    <message>
        <source>Close Module</source>
        <translation>Modul schließen</translation>
    </message>
    <message>
        <source>Are you sure you want to close the module?</source>
        <translation>Soll das Modul wirklich geschlossen werden?</translation>
    </message>
    <message>
        <source>The gantry stopped answering at line %1 of the G-code file.
The run was ended.</source>
        <translation>Das Portal hat bei Zeile %1 der G-Code-Datei aufgehört zu antworten.
Der Lauf wurde beendet.</translation>
    </message>
    <message>
        <source>The G-code run was ended at line %1.</source>
        <translation>Der G-Code-Lauf wurde bei Zeile %1 beendet.</translation>
    </message>
    <message>
        <source>The gantry was reset to leave the limit alarm, and Grbl then reported:
%1
It was not unlocked: please home it, or click Unlock again to unlock it without homing.</source>
        <translation>Das Portal wurde zurückgesetzt, um den Endschalter-Alarm zu verlassen, und Grbl meldete danach:
%1
Es wurde nicht entsperrt: Bitte führen Sie eine Referenzfahrt aus, oder klicken Sie erneut auf Entsperren, um es ohne Referenzfahrt zu entsperren.</translation>
    </message>
    <message>
        <source>Grbl refused line %1 of the G-code file (error %2):
%3
The run was ended.</source>
        <translation>Grbl hat Zeile %1 der G-Code-Datei abgelehnt (Fehler %2):
%3
Der Lauf wurde beendet.</translation>
    </message>
</context>
<context>
    <name>ControllerArucoMarkerIS</name>
    <message>
        <source>The automated scan ended during the sweep of the board: %1.</source>
        <translation>Der automatische Scan endete beim Abfahren der Platte: %1.</translation>
    </message>
    <message>
        <source>The automated scan ended in pass %1 of %2: %3.</source>
        <translation>Der automatische Scan endete in Durchgang %1 von %2: %3.</translation>
    </message>
    <message>
        <source>No Template Selected</source>
        <translation>Keine Vorlage ausgewählt</translation>
    </message>
    <message>
        <source>Please select a template to continue!</source>
        <translation>Bitte wählen Sie eine Vorlage aus, um fortzufahren!</translation>
    </message>
    <message>
        <source>No Video Selected</source>
        <translation>Kein Video ausgewählt</translation>
    </message>
    <message>
        <source>Please select a video file to continue!</source>
        <translation>Bitte wählen Sie eine Videodatei aus, um fortzufahren!</translation>
    </message>
    <message>
        <source>No Video Camera Found</source>
        <translation>Keine Videokamera gefunden</translation>
    </message>
    <message>
        <source>Please click detect cameras and select a video camera from the camera input drop down menu to continue!</source>
        <translation>Bitte klicken Sie auf „Kameras erkennen“ und wählen Sie im Auswahlmenü der Kameraeingabe eine Videokamera aus, um fortzufahren!</translation>
    </message>
    <message>
        <source>Industrial camera not connected</source>
        <translation>Industriekamera nicht verbunden</translation>
    </message>
    <message>
        <source>Please check the connection for the area scan portal industrial camera and continue!</source>
        <translation>Bitte prüfen Sie die Verbindung der Industriekamera des Flächenscan-Portals und fahren Sie fort!</translation>
    </message>
    <message>
        <source>Close Module</source>
        <translation>Modul schließen</translation>
    </message>
    <message>
        <source>Module is still running, do you want to close?</source>
        <translation>Das Modul läuft noch. Möchten Sie es schließen?</translation>
    </message>
    <message>
        <source>Are you sure you want to close the module?</source>
        <translation>Soll das Modul wirklich geschlossen werden?</translation>
    </message>
    <message>
        <source>The camera or camera backend is not available.</source>
        <translation>Die Kamera oder ihr Treiber ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>Download Template</source>
        <translation>Vorlage herunterladen</translation>
    </message>
    <message>
        <source>The template file address is not a secure web address (https) and is not opened.</source>
        <translation>Die Adresse der Vorlagendatei ist keine sichere Webadresse (https) und wird nicht geöffnet.</translation>
    </message>
    <message>
        <source>No Stitched Image</source>
        <translation>Kein zusammengefügtes Bild</translation>
    </message>
    <message>
        <source>Please create a stitched image before saving!</source>
        <translation>Bitte erstellen Sie vor dem Speichern ein zusammengefügtes Bild!</translation>
    </message>
    <message>
        <source>Save Stitched Image</source>
        <translation>Zusammengefügtes Bild speichern</translation>
    </message>
    <message>
        <source>*.jpg;;*.jpeg;;*.png;;*.bmp</source>
        <translation>*.jpg;;*.jpeg;;*.png;;*.bmp</translation>
    </message>
    <message>
        <source>Wrong template selected, Please select the correct template and try again</source>
        <translation>Falsche Vorlage ausgewählt. Bitte wählen Sie die richtige Vorlage aus und versuchen Sie es erneut</translation>
    </message>
    <message>
        <source>Please create a stitched image before generating!</source>
        <translation>Bitte erstellen Sie vor dem Erzeugen ein zusammengefügtes Bild!</translation>
    </message>
    <message>
        <source>Save Gcode File</source>
        <translation>G-Code-Datei speichern</translation>
    </message>
    <message>
        <source>*.gcode</source>
        <translation>*.gcode</translation>
    </message>
    <message>
        <source>Open Input Video</source>
        <translation>Eingabevideo öffnen</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>GCode File</source>
        <translation>G-Code-Datei</translation>
    </message>
    <message>
        <source>Helper GCode file was not found!</source>
        <translation>Die Hilfs-G-Code-Datei wurde nicht gefunden!</translation>
    </message>
    <message>
        <source>GCode Generator</source>
        <translation>G-Code-Erzeugung</translation>
    </message>
    <message>
        <source>Failed to generate GCode file!</source>
        <translation>Die G-Code-Datei konnte nicht erzeugt werden!</translation>
    </message>
    <message>
        <source>Generated GCode file not found!</source>
        <translation>Die erzeugte G-Code-Datei wurde nicht gefunden!</translation>
    </message>
    <message>
        <source>Live stitched image not found!</source>
        <translation>Kein aktuelles zusammengefügtes Bild gefunden!</translation>
    </message>
    <message>
        <source>No Weighted Image</source>
        <translation>Kein Gewichtungsbild</translation>
    </message>
    <message>
        <source>Realtime/result weighted image not found!</source>
        <translation>Kein aktuelles oder endgültiges Gewichtungsbild gefunden!</translation>
    </message>
    <message>
        <source>Automated scan waits for the gantry: please home or unlock the machine to go on.</source>
        <translation>Der automatische Scan wartet auf das Portal: bitte Referenzfahrt ausführen oder die Maschine entsperren.</translation>
    </message>
    <message>
        <source>Automated Scan</source>
        <translation>Automatischer Scan</translation>
    </message>
    <message>
        <source>Automated scan waits for the gantry: please home the machine to go on.</source>
        <translation>Der automatische Scan wartet auf das Portal: bitte Referenzfahrt ausführen.</translation>
    </message>
    <message>
        <source>The cloud backend did not answer.</source>
        <translation>Das Cloud-Backend hat nicht geantwortet.</translation>
    </message>
    <message>
        <source>You are not signed in, or the cloud backend denied the templates to this session. Please sign in.</source>
        <translation>Sie sind nicht angemeldet, oder das Cloud-Backend verweigert dieser Sitzung die Vorlagen. Bitte melden Sie sich an.</translation>
    </message>
    <message>
        <source>The cloud backend denied the templates to this session. Please sign in again.</source>
        <translation>Das Cloud-Backend verweigert dieser Sitzung die Vorlagen. Bitte melden Sie sich erneut an.</translation>
    </message>
    <message>
        <source>None of the templates can be used:</source>
        <translation>Keine der Vorlagen ist verwendbar:</translation>
    </message>
    <message>
        <source>The cloud backend holds no templates.</source>
        <translation>Das Cloud-Backend enthält keine Vorlagen.</translation>
    </message>
    <message>
        <source>The cloud backend answered with an error (HTTP %1): %2</source>
        <translation>Das Cloud-Backend hat mit einem Fehler geantwortet (HTTP %1): %2</translation>
    </message>
    <message>
        <source>Loading templates...</source>
        <translation>Vorlagen werden geladen...</translation>
    </message>
    <message>
        <source>No template was found.</source>
        <translation>Es wurde keine Vorlage gefunden.</translation>
    </message>
    <message>
        <source>Templates not loaded: </source>
        <translation>Vorlagen nicht geladen: </translation>
    </message>
    <message>
        <source>Templates loaded.</source>
        <translation>Vorlagen geladen.</translation>
    </message>
    <message>
        <source>Templates Left Out</source>
        <translation>Ausgelassene Vorlagen</translation>
    </message>
    <message>
        <source>These templates cannot be used and are not offered:</source>
        <translation>Diese Vorlagen sind nicht verwendbar und werden nicht angeboten:</translation>
    </message>
    <message>
        <source>The templates could not be loaded.</source>
        <translation>Die Vorlagen konnten nicht geladen werden.</translation>
    </message>
    <message>
        <source>The templates loaded before stay in the list.</source>
        <translation>Die zuvor geladenen Vorlagen bleiben in der Liste.</translation>
    </message>
    <message>
        <source>Templates Not Loaded</source>
        <translation>Vorlagen nicht geladen</translation>
    </message>
    <message>
        <source>The gantry has not been homed since it was connected, so its position is not referenced.
The helper program sweeps X 0 to 594 mm and Y 0 to 420 mm from the work origin, which must be the board&apos;s lower left corner.
Sweep the board from this position anyway?</source>
        <translation>Das Portal wurde seit dem Verbinden nicht referenziert, seine Position ist daher nicht bekannt.
Das Hilfsprogramm fährt X 0 bis 594 mm und Y 0 bis 420 mm ab dem Werkstücknullpunkt ab, der an der linken unteren Ecke der Platte liegen muss.
Die Platte trotzdem von dieser Position aus abfahren?</translation>
    </message>
    <message>
        <source>Automated scan: the gantry sweeps the board from the work origin, which must be the board&apos;s lower left corner.</source>
        <translation>Automatischer Scan: Das Portal fährt die Platte ab dem Werkstücknullpunkt ab, der an der linken unteren Ecke der Platte liegen muss.</translation>
    </message>
    <message>
        <source>The merged image&apos;s height / width is %1, the template&apos;s is %2: the run stretches the board unevenly. &quot;Set Template Default Settings&quot; sets the template&apos;s size.</source>
        <translation>Höhe / Breite des zusammengefügten Bildes ist %1, die der Vorlage %2: der Lauf verzerrt die Tafel ungleichmäßig. „Standardeinstellungen der Vorlage setzen“ setzt die Größe der Vorlage.</translation>
    </message>
    <message>
        <source>Stitched Image Too Large</source>
        <translation>Zusammengefügtes Bild zu groß</translation>
    </message>
    <message>
        <source>Image stitching failed: %1</source>
        <translation>Bildzusammenfügung fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>The G-code could not be generated: %1</source>
        <translation>Der G-Code konnte nicht erzeugt werden: %1</translation>
    </message>
    <message>
        <source>Heat Map</source>
        <translation>Wärmebild</translation>
    </message>
    <message>
        <source>The heat map cannot be shown: %1</source>
        <translation>Das Wärmebild kann nicht angezeigt werden: %1</translation>
    </message>
    <message>
        <source>the stitched image has none yet.</source>
        <translation>das zusammengefügte Bild hat noch keines.</translation>
    </message>
    <message>
        <source>it could not be made at the end of the run: %1</source>
        <translation>es konnte am Ende der Zusammenfügung nicht erstellt werden: %1</translation>
    </message>
    <message>
        <source>it was made for another stitched image.</source>
        <translation>es wurde für ein anderes zusammengefügtes Bild erstellt.</translation>
    </message>
    <message>
        <source>an unknown error occurred.</source>
        <translation>ein unbekannter Fehler ist aufgetreten.</translation>
    </message>
    <message>
        <source>there is no picture.</source>
        <translation>es ist kein Bild vorhanden.</translation>
    </message>
    <message>
        <source>%1 failed: %2</source>
        <translation>%1 ist fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>The stitched image was not saved.</source>
        <translation>Das zusammengefügte Bild wurde nicht gespeichert.</translation>
    </message>
    <message>
        <source>The G-code was not generated.</source>
        <translation>Der G-Code wurde nicht erzeugt.</translation>
    </message>
    <message>
        <source>The G-code of the next pass was not generated.</source>
        <translation>Der G-Code des nächsten Durchgangs wurde nicht erzeugt.</translation>
    </message>
    <message>
        <source>Finding the unscanned areas</source>
        <translation>Das Ermitteln der nicht gescannten Bereiche</translation>
    </message>
    <message>
        <source>Setting the unscanned areas to white</source>
        <translation>Das Weißsetzen der nicht gescannten Bereiche</translation>
    </message>
    <message>
        <source>Removing the position markers</source>
        <translation>Das Entfernen der Positionsmarker</translation>
    </message>
    <message>
        <source>Removing the template details</source>
        <translation>Das Entfernen der Vorlagendetails</translation>
    </message>
    <message>
        <source>Healing the unscanned and removed areas</source>
        <translation>Das Ausbessern der nicht gescannten und entfernten Bereiche</translation>
    </message>
    <message>
        <source>Copying the stitched picture</source>
        <translation>Das Kopieren des zusammengefügten Bildes</translation>
    </message>
</context>
<context>
    <name>ControllerCameraCalibration</name>
    <message>
        <source>Choose calibration pictures</source>
        <translation>Kalibrierbilder auswählen</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg)</source>
        <translation>Bilder (*.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>Your PC will now open the PDF file:  
</source>
        <translation>Ihr PC öffnet nun die PDF-Datei:  
</translation>
    </message>
    <message>
        <source>Please print the Chessboard Pattern without any scaling.</source>
        <translation>Bitte drucken Sie das Schachbrettmuster ohne jede Skalierung.</translation>
    </message>
    <message>
        <source>No Pictures</source>
        <translation>Keine Bilder</translation>
    </message>
    <message>
        <source>Please select some pictures with a chessboard pattern.</source>
        <translation>Bitte wählen Sie einige Bilder mit einem Schachbrettmuster aus.</translation>
    </message>
    <message>
        <source>Less Pictures</source>
        <translation>Zu wenige Bilder</translation>
    </message>
    <message>
        <source>Please select at least 10 different images with chessboard patterns.</source>
        <translation>Bitte wählen Sie mindestens 10 verschiedene Bilder mit Schachbrettmustern aus.</translation>
    </message>
    <message>
        <source>Would you like to continue?</source>
        <translation>Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Save Calibration File</source>
        <translation>Kalibrierdatei speichern</translation>
    </message>
    <message>
        <source>Camera Calibration</source>
        <translation>Kamerakalibrierung</translation>
    </message>
    <message>
        <source>Your PC could not open the PDF file. Please open it yourself:  
</source>
        <translation>Ihr PC konnte die PDF-Datei nicht öffnen. Bitte öffnen Sie sie selbst:  
</translation>
    </message>
    <message>
        <source>The PDF file could not be opened: it is missing. It belongs here:  
</source>
        <translation>Die PDF-Datei konnte nicht geöffnet werden: Sie fehlt. Sie gehört hierhin:  
</translation>
    </message>
    <message>
        <source>Please reinstall the application.</source>
        <translation>Bitte installieren Sie die Anwendung neu.</translation>
    </message>
</context>
<context>
    <name>ControllerImageVectorizer</name>
    <message>
        <source>Vectorization of the image has been started. Please wait ...</source>
        <translation>Die Vektorisierung des Bildes wurde gestartet. Bitte warten ...</translation>
    </message>
    <message>
        <source>Convertion Failure</source>
        <translation>Umwandlungsfehler</translation>
    </message>
    <message>
        <source>The conversion could not be started!</source>
        <translation>Die Umwandlung konnte nicht gestartet werden!</translation>
    </message>
    <message>
        <source>No image! Please select an image.</source>
        <translation>Kein Bild! Bitte wählen Sie ein Bild aus.</translation>
    </message>
    <message>
        <source>The vectorization of the image is complete.</source>
        <translation>Die Vektorisierung des Bildes ist abgeschlossen.</translation>
    </message>
    <message>
        <source>The vectorization of the image failed.</source>
        <translation>Die Vektorisierung des Bildes ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Choose Images for Image Vectorizer</source>
        <translation>Bilder für den Bildvektorisierer auswählen</translation>
    </message>
    <message>
        <source>No Image</source>
        <translation>Kein Bild</translation>
    </message>
    <message>
        <source>There is nothing to be saved!</source>
        <translation>Es gibt nichts zu speichern!</translation>
    </message>
    <message>
        <source>Save SVG Image</source>
        <translation>SVG-Bild speichern</translation>
    </message>
    <message>
        <source>Images (*.svg)</source>
        <translation>Bilder (*.svg)</translation>
    </message>
    <message>
        <source>Save SVG</source>
        <translation>SVG speichern</translation>
    </message>
    <message>
        <source>The SVG could not be saved!</source>
        <translation>Die SVG-Datei konnte nicht gespeichert werden!</translation>
    </message>
    <message>
        <source>SVG saved successfully!</source>
        <translation>SVG-Datei erfolgreich gespeichert!</translation>
    </message>
    <message>
        <source>Image Files</source>
        <translation>Bilddateien</translation>
    </message>
</context>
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
    <message>
        <source>Open Input Image</source>
        <translation>Eingabebild öffnen</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
</context>
<context>
    <name>ControllerPipeline</name>
    <message>
        <source>The file type &quot;%1&quot; is not known. Please choose a name ending in .dxf, .svg, .gcode, .jpg, .jpeg, .png or .bmp.</source>
        <translation>Der Dateityp „%1“ ist unbekannt. Bitte wählen Sie einen Namen mit der Endung .dxf, .svg, .gcode, .jpg, .jpeg, .png oder .bmp.</translation>
    </message>
    <message>
        <source>The image could not be encoded as &quot;%1&quot;.</source>
        <translation>Das Bild konnte nicht als „%1“ kodiert werden.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; could not be saved.</source>
        <translation>Die Datei „%1“ konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; was saved, but not completely.</source>
        <translation>Die Datei „%1“ wurde gespeichert, aber nicht vollständig.</translation>
    </message>
    <message>
        <source>There is nothing to be saved!</source>
        <translation>Es gibt nichts zu speichern!</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>There is no raster graphic (image) visible in the export operator. Please set a raster graphic from the image layer visible for the export operator.</source>
        <translation>Im Export-Operator ist keine Rastergrafik (Bild) sichtbar. Bitte machen Sie eine Rastergrafik der Bildebene für den Export-Operator sichtbar.</translation>
    </message>
    <message>
        <source>Nothing can be saved until the step computes again.</source>
        <translation>Bis der Schritt wieder berechnet ist, kann nichts gespeichert werden.</translation>
    </message>
    <message>
        <source>The file was not saved.</source>
        <translation>Die Datei wurde nicht gespeichert.</translation>
    </message>
    <message>
        <source>The image could not be encoded as &quot;%1&quot;: %2</source>
        <translation>Das Bild konnte nicht als „%1“ kodiert werden: %2</translation>
    </message>
</context>
<context>
    <name>ControllerPipelineTwo</name>
    <message>
        <source>The stitched picture could not be turned into a drawing.</source>
        <translation>Das zusammengefügte Bild konnte nicht in eine Zeichnung umgewandelt werden.</translation>
    </message>
</context>
<context>
    <name>DockWidgetOpInpToRasImage</name>
    <message>
        <source>Original Tab (Ctrl+1)</source>
        <translation>Reiter Original (Strg+1)</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Handle the import of raster graphics.
Allows the loading of a standard image. Supported file extensions are .jpg, .jpeg, .bmp and .png.</source>
        <translation>Steuert den Import von Rastergrafiken.
Ermöglicht das Laden eines gewöhnlichen Bildes. Unterstützte Dateiendungen sind .jpg, .jpeg, .bmp und .png.</translation>
    </message>
    <message>
        <source>Input Image</source>
        <translation>Eingabebild</translation>
    </message>
    <message>
        <source>Open Image (Ctrl+O)</source>
        <translation>Bild öffnen (Strg+O)</translation>
    </message>
    <message>
        <source> Browse ...</source>
        <translation> Durchsuchen ...</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>File type:</source>
        <translation>Dateityp:</translation>
    </message>
    <message>
        <source>Folder path:</source>
        <translation>Ordnerpfad:</translation>
    </message>
    <message>
        <source>Full path:</source>
        <translation>Vollständiger Pfad:</translation>
    </message>
    <message>
        <source>File size:</source>
        <translation>Dateigröße:</translation>
    </message>
    <message>
        <source>Dimensions:</source>
        <translation>Abmessungen:</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>Kanäle:</translation>
    </message>
    <message>
        <source>Bit depth/channel:</source>
        <translation>Bittiefe je Kanal:</translation>
    </message>
    <message>
        <source>Bit depth total:</source>
        <translation>Bittiefe gesamt:</translation>
    </message>
    <message>
        <source> pixels</source>
        <translation> Pixel</translation>
    </message>
    <message>
        <source>Open Input Image</source>
        <translation>Eingabebild öffnen</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>%1 MB (%2 bytes)</source>
        <translation>%1 MB (%2 Bytes)</translation>
    </message>
    <message>
        <source>%1 KB (%2 bytes)</source>
        <translation>%1 KB (%2 Bytes)</translation>
    </message>
</context>
<context>
    <name>DockWidgetOpRasToRasBinary</name>
    <message>
        <source>Black-White Tab (Ctrl+6)</source>
        <translation>Reiter Schwarz-Weiß (Strg+6)</translation>
    </message>
    <message>
        <source>Black-White</source>
        <translation>Schwarz-Weiß</translation>
    </message>
    <message>
        <source>Enable or disable the Black-and-White filter (Binary filter).
Affects the black and white ratios within the image.</source>
        <translation>Schaltet den Schwarz-Weiß-Filter (Binärfilter) ein oder aus.
Beeinflusst die Anteile von Schwarz und Weiß im Bild.</translation>
    </message>
    <message>
        <source>On/Off</source>
        <translation>Ein/Aus</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Schwellwert</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Change the threshold between black and white ratio to get the required intensity.</source>
        <translation>Ändern Sie den Schwellwert zwischen Schwarz und Weiß, um die gewünschte Intensität zu erhalten.</translation>
    </message>
    <message>
        <source>Calculate threshold value automatically</source>
        <translation>Schwellwert automatisch berechnen</translation>
    </message>
</context>
<context>
    <name>DockWidgetOpRasToRasBlur</name>
    <message>
        <source>Blur Tab (Ctrl+4)</source>
        <translation>Reiter Unschärfe (Strg+4)</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Unschärfe</translation>
    </message>
    <message>
        <source>Enable or disable the Gaussian Blur.
Exclude possible interferences within the image (Disguise of unnecessary pixel structures).</source>
        <translation>Schaltet den Gaußschen Weichzeichner ein oder aus.
Blendet mögliche Störungen im Bild aus (überdeckt unnötige Pixelstrukturen).</translation>
    </message>
    <message>
        <source>On/Off</source>
        <translation>Ein/Aus</translation>
    </message>
    <message>
        <source> -</source>
        <translation> -</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Intensität</translation>
    </message>
    <message>
        <source>+ </source>
        <translation>+ </translation>
    </message>
    <message>
        <source>Change blurring level intensity from (0-30)</source>
        <translation>Stärke des Weichzeichnens ändern (0-30)</translation>
    </message>
</context>
<context>
    <name>DockWidgetOpRasToRasCameraCalib</name>
    <message>
        <source>Calibration Tab (Ctrl+2)</source>
        <translation>Reiter Kalibrierung (Strg+2)</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Kalibrierung</translation>
    </message>
    <message>
        <source>Enable or disable camera calibration.
Enables an undistorted image, Help correct and reduce the radial and tangential distortions.</source>
        <translation>Schaltet die Kamerakalibrierung ein oder aus.
Ermöglicht ein entzerrtes Bild und hilft, radiale und tangentiale Verzeichnungen zu korrigieren und zu verringern.</translation>
    </message>
    <message>
        <source>On/Off</source>
        <translation>Ein/Aus</translation>
    </message>
    <message>
        <source>Camera Calibration File path:</source>
        <translation>Pfad der Kamerakalibrierungsdatei:</translation>
    </message>
    <message>
        <source>Path of the selected calibration file.</source>
        <translation>Pfad der ausgewählten Kalibrierungsdatei.</translation>
    </message>
    <message>
        <source>Select a calibration file.</source>
        <translation>Eine Kalibrierungsdatei auswählen.</translation>
    </message>
    <message>
        <source> Add ...</source>
        <translation> Hinzufügen ...</translation>
    </message>
    <message>
        <source>Delete the selected calibration file.</source>
        <translation>Die ausgewählte Kalibrierungsdatei entfernen.</translation>
    </message>
    <message>
        <source> Remove</source>
        <translation> Entfernen</translation>
    </message>
    <message>
        <source>No Calibration File</source>
        <translation>Keine Kalibrierungsdatei</translation>
    </message>
    <message>
        <source>Camera Calibration File: 
</source>
        <translation>Kamerakalibrierungsdatei: 
</translation>
    </message>
    <message>
        <source>
does not exist!</source>
        <translation>
existiert nicht!</translation>
    </message>
    <message>
        <source>Parameter in calibration file invalid.
</source>
        <translation>Ungültiger Parameter in der Kalibrierungsdatei.
</translation>
    </message>
    <message>
        <source>Choose a valid calibration file!</source>
        <translation>Wählen Sie eine gültige Kalibrierungsdatei!</translation>
    </message>
    <message>
        <source>Open Camera Calibration XML-File</source>
        <translation>XML-Datei der Kamerakalibrierung öffnen</translation>
    </message>
    <message>
        <source>XML-File (*.xml)</source>
        <translation>XML-Datei (*.xml)</translation>
    </message>
</context>
<context>
    <name>DockWidgetOpRasToRasCanny</name>
    <message>
        <source>Edge Tab (Ctrl+8)</source>
        <translation>Reiter Kanten (Strg+8)</translation>
    </message>
    <message>
        <source>Edge</source>
        <translation>Kanten</translation>
    </message>
    <message>
        <source>Enable or disable the Canny Edge Detector.
The Canny Edge Detector unfolds its full sensitivity when the binary filter is deactivated.</source>
        <translation>Schaltet den Canny-Kantendetektor ein oder aus.
Der Canny-Kantendetektor entfaltet seine volle Empfindlichkeit, wenn der Binärfilter ausgeschaltet ist.</translation>
    </message>
    <message>
        <source>On/Off</source>
        <translation>Ein/Aus</translation>
    </message>
    <message>
        <source>There are two thresholds (upper and lower*):

- If a pixel gradient value is higher than the upper threshold, the pixel is accepted as an edge.
- If a pixel gradient value is below the lower threshold, then it is rejected.
- If the pixel gradient is between the two thresholds, then it will be accepted only if it is connected to a pixel that is above the upper threshold.

Canny recommended a upper:lower ratio between 2:1 and 3:1.

* Which of the two sliders is the upper or lower does not matter. The one with the higher value is the upper one, the one with the lower value is the lower one.</source>
        <translation>Es gibt zwei Schwellwerte (oberer und unterer*):

- Liegt der Gradient eines Pixels über dem oberen Schwellwert, wird das Pixel als Kante angenommen.
- Liegt der Gradient eines Pixels unter dem unteren Schwellwert, wird es verworfen.
- Liegt der Gradient zwischen den beiden Schwellwerten, wird das Pixel nur angenommen, wenn es mit einem Pixel über dem oberen Schwellwert verbunden ist.

Canny empfahl ein Verhältnis von oberem zu unterem Schwellwert zwischen 2:1 und 3:1.

* Welcher der beiden Schieberegler der obere oder der untere ist, spielt keine Rolle. Der mit dem höheren Wert ist der obere, der mit dem niedrigeren Wert der untere.</translation>
    </message>
    <message>
        <source>Threshold lower:</source>
        <translation>Unterer Schwellwert:</translation>
    </message>
    <message>
        <source>Threshold upper:</source>
        <translation>Oberer Schwellwert:</translation>
    </message>
    <message>
        <source>The results of the edge detection are influenced by the image noise.
By filtering out noise, incorrect edge detection is avoided.
The lower the value, the more noise is suppressed.</source>
        <translation>Die Ergebnisse der Kantenerkennung werden vom Bildrauschen beeinflusst.
Durch das Herausfiltern von Rauschen werden falsch erkannte Kanten vermieden.
Je kleiner der Wert, desto stärker wird das Rauschen unterdrückt.</translation>
    </message>
    <message>
        <source>Noise reduction:</source>
        <translation>Rauschunterdrückung:</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>Calculate the L2 Gradient.
The L2 Gradient is more accurate, but more computationally intensive.</source>
        <translation>Berechnet den L2-Gradienten.
Der L2-Gradient ist genauer, aber rechenaufwendiger.</translation>
    </message>
    <message>
        <source>Accuracy:</source>
        <translation>Genauigkeit:</translation>
    </message>
    <message>
        <source>Increase</source>
        <translation>Erhöhen</translation>
    </message>
</context>
<context>
    <name>DockWidgetOpRasToRasColorExchange</name>
    <message>
        <source>Color Exchange Tab (Ctrl+5)</source>
        <translation>Reiter Farbaustausch (Strg+5)</translation>
    </message>
    <message>
        <source>Color Exchange</source>
        <translation>Farbaustausch</translation>
    </message>
    <message>
        <source>Enable or disable color exchange operator.
Provides the possibility to replace the occurrence of a selected color with any target color.</source>
        <translation>Schaltet den Farbaustausch-Operator ein oder aus.
Ermöglicht es, jedes Vorkommen einer ausgewählten Farbe durch eine beliebige Zielfarbe zu ersetzen.</translation>
    </message>
    <message>
        <source>On/Off</source>
        <translation>Ein/Aus</translation>
    </message>
    <message>
        <source>From Color</source>
        <translation>Ausgangsfarbe</translation>
    </message>
    <message>
        <source>Choose a color to exchange from.</source>
        <translation>Die zu ersetzende Farbe auswählen.</translation>
    </message>
    <message>
        <source>Choose Color</source>
        <translation>Farbe wählen</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Schwellwert</translation>
    </message>
    <message>
        <source>255</source>
        <translation>255</translation>
    </message>
    <message>
        <source>Threshold for red color channel value</source>
        <translation>Schwellwert für den Wert des Rotkanals</translation>
    </message>
    <message>
        <source>R :</source>
        <translation>R :</translation>
    </message>
    <message>
        <source>Threshold for red color channel value.</source>
        <translation>Schwellwert für den Wert des Rotkanals.</translation>
    </message>
    <message>
        <source>Threshold for green color channel value</source>
        <translation>Schwellwert für den Wert des Grünkanals</translation>
    </message>
    <message>
        <source>G :</source>
        <translation>G :</translation>
    </message>
    <message>
        <source>Threshold for green color channel value.</source>
        <translation>Schwellwert für den Wert des Grünkanals.</translation>
    </message>
    <message>
        <source>Threshold for blue color channel value</source>
        <translation>Schwellwert für den Wert des Blaukanals</translation>
    </message>
    <message>
        <source>B :</source>
        <translation>B :</translation>
    </message>
    <message>
        <source>Threshold for blue color channel value.</source>
        <translation>Schwellwert für den Wert des Blaukanals.</translation>
    </message>
    <message>
        <source>Threshold for alpha channel value</source>
        <translation>Schwellwert für den Wert des Alphakanals</translation>
    </message>
    <message>
        <source>A :</source>
        <translation>A :</translation>
    </message>
    <message>
        <source>Threshold for alpha channel value.</source>
        <translation>Schwellwert für den Wert des Alphakanals.</translation>
    </message>
    <message>
        <source>To Color</source>
        <translation>Zielfarbe</translation>
    </message>
    <message>
        <source>Choose a color to exchange to.</source>
        <translation>Die Farbe wählen, durch die ersetzt wird.</translation>
    </message>
    <message>
        <source>Select color to replace</source>
        <translation>Zu ersetzende Farbe wählen</translation>
    </message>
    <message>
        <source>Select replacement color</source>
        <translation>Ersatzfarbe wählen</translation>
    </message>
</context>
<context>
    <name>DockWidgetOpRasToRasInvertColors</name>
    <message>
        <source>Invert Colors Tab (Ctrl+7)</source>
        <translation>Reiter Invertieren (Strg+7)</translation>
    </message>
    <message>
        <source>Invert Colors</source>
        <translation>Invertieren</translation>
    </message>
    <message>
        <source>Enable or disable invert color operator.
Affects the black and white coloring of the processed image.</source>
        <translation>Schaltet den Operator zum Umkehren der Farben ein oder aus.
Beeinflusst die Schwarz-Weiß-Färbung des bearbeiteten Bildes.</translation>
    </message>
    <message>
        <source>On/Off</source>
        <translation>Ein/Aus</translation>
    </message>
    <message>
        <source>This operator can only be turned On or Off.</source>
        <translation>Dieser Operator kann nur ein- oder ausgeschaltet werden.</translation>
    </message>
</context>
<context>
    <name>DockWidgetOpRasToRasMask</name>
    <message>
        <source>Mask Tab (Ctrl+3)</source>
        <translation>Reiter Maske (Strg+3)</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Maske</translation>
    </message>
    <message>
        <source>Enable or disable mask operator.
Allows the cropping of the imported image.</source>
        <translation>Schaltet den Masken-Operator ein oder aus.
Ermöglicht das Zuschneiden des importierten Bildes.</translation>
    </message>
    <message>
        <source>On/Off</source>
        <translation>Ein/Aus</translation>
    </message>
    <message>
        <source>Show Input Image</source>
        <translation>Eingabebild anzeigen</translation>
    </message>
    <message>
        <source>Show Result Image</source>
        <translation>Ergebnisbild anzeigen</translation>
    </message>
</context>
<context>
    <name>DockWidgetOpRasToVecFindAndApproxContoursWithoutHierarchy</name>
    <message>
        <source>Detection Tab (Shift+1)</source>
        <translation>Reiter Erkennung (Umschalt+1)</translation>
    </message>
    <message>
        <source>Detect</source>
        <translation>Erkennung</translation>
    </message>
    <message>
        <source>Retrieval</source>
        <translation>Erfassung</translation>
    </message>
    <message>
        <source>Select a mode to display the contours.</source>
        <translation>Wählen Sie einen Modus für die Anzeige der Konturen.</translation>
    </message>
    <message>
        <source>Modes:</source>
        <translation>Modi:</translation>
    </message>
    <message>
        <source>Outer contours</source>
        <translation>Äußere Konturen</translation>
    </message>
    <message>
        <source>All contours</source>
        <translation>Alle Konturen</translation>
    </message>
    <message>
        <source>Approximation</source>
        <translation>Approximation</translation>
    </message>
    <message>
        <source>Select a mode to simplify the contours.</source>
        <translation>Wählen Sie einen Modus zur Vereinfachung der Konturen.</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>NONE</translation>
    </message>
    <message>
        <source>SIMPLE</source>
        <translation>SIMPLE</translation>
    </message>
    <message>
        <source>L1</source>
        <translation>L1</translation>
    </message>
    <message>
        <source>KCOS</source>
        <translation>KCOS</translation>
    </message>
    <message>
        <source>Simplify the displayed contours.</source>
        <translation>Die angezeigten Konturen vereinfachen.</translation>
    </message>
    <message>
        <source>Simplify:</source>
        <translation>Vereinfachen:</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>Line thickness:</source>
        <translation>Linienstärke:</translation>
    </message>
    <message>
        <source>Change line thickness for displayed contours.</source>
        <translation>Linienstärke der angezeigten Konturen ändern.</translation>
    </message>
    <message>
        <source>Line color:</source>
        <translation>Linienfarbe:</translation>
    </message>
    <message>
        <source>Select line color for contours.</source>
        <translation>Linienfarbe der Konturen wählen.</translation>
    </message>
    <message>
        <source>Change ...</source>
        <translation>Ändern ...</translation>
    </message>
    <message>
        <source>Output behavior for Contours</source>
        <translation>Ausgabeverhalten der Konturen</translation>
    </message>
    <message>
        <source>Copy Contour(s) to Drawing manually</source>
        <translation>Kontur(en) manuell in die Zeichnung kopieren</translation>
    </message>
    <message>
        <source>Select line color for contours</source>
        <translation>Linienfarbe der Konturen wählen</translation>
    </message>
</context>
<context>
    <name>DockWidgetOpVecToOutExport</name>
    <message>
        <source>Export Tab (Shift+3)</source>
        <translation>Reiter Export (Umschalt+3)</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Maßstab</translation>
    </message>
    <message>
        <source>Factor:</source>
        <translation>Faktor:</translation>
    </message>
    <message>
        <source>Measure distances in the image or calculate the desired scaling factor by setting a distance.</source>
        <translation>Messen Sie Abstände im Bild oder berechnen Sie den gewünschten Maßstab, indem Sie einen Abstand vorgeben.</translation>
    </message>
    <message>
        <source>Stores an additional scaling factor in the DXF file which is interpreted as a unit by many programs.</source>
        <translation>Speichert einen zusätzlichen Maßstab in der DXF-Datei, den viele Programme als Einheit auslegen.</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>Einheit:</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Save each contour in a separate file (DXF only)</source>
        <translation>Jede Kontur in einer eigenen Datei speichern (nur DXF)</translation>
    </message>
    <message>
        <source>Ignore colors (DXF only)</source>
        <translation>Farben ignorieren (nur DXF)</translation>
    </message>
    <message>
        <source>Splines</source>
        <translation>Splines</translation>
    </message>
    <message>
        <source>Convert Splines to Polylines</source>
        <translation>Splines in Polylinien umwandeln</translation>
    </message>
    <message>
        <source>Granularity:</source>
        <translation>Feinheit:</translation>
    </message>
    <message>
        <source> Save ...</source>
        <translation> Speichern ...</translation>
    </message>
</context>
<context>
    <name>DockWidgetOpVecToVecDrawing</name>
    <message>
        <source>Select line color for contours</source>
        <translation>Linienfarbe der Konturen wählen</translation>
    </message>
</context>
<context>
    <name>DockWidgetOpVecToVecSketcher</name>
    <message>
        <source>Drawing Tab (Shift+2)</source>
        <translation>Reiter Zeichnung (Umschalt+2)</translation>
    </message>
    <message>
        <source>Drawing</source>
        <translation>Zeichnung</translation>
    </message>
    <message>
        <source>Enable and disable drawing operator.
The Drawing Operator provides granular manipulation of the vector contours.</source>
        <translation>Schaltet den Zeichnungs-Operator ein oder aus.
Der Zeichnungs-Operator erlaubt die genaue Bearbeitung der Vektorkonturen.</translation>
    </message>
    <message>
        <source>On/Off</source>
        <translation>Ein/Aus</translation>
    </message>
    <message>
        <source>Input behavior for Contours</source>
        <translation>Eingabeverhalten der Konturen</translation>
    </message>
    <message>
        <source>Clear existing</source>
        <translation>Vorhandene löschen</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Zu vorhandenen hinzufügen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Load Svg</source>
        <translation>SVG laden</translation>
    </message>
    <message>
        <source>Enable CSS Styling</source>
        <translation>CSS-Formatierung aktivieren</translation>
    </message>
    <message>
        <source>Point Properties</source>
        <translation>Punkteigenschaften</translation>
    </message>
    <message>
        <source>X:</source>
        <translation>X:</translation>
    </message>
    <message>
        <source>Y:</source>
        <translation>Y:</translation>
    </message>
    <message>
        <source>Contour Properties</source>
        <translation>Kontureigenschaften</translation>
    </message>
    <message>
        <source>Id:</source>
        <translation>ID:</translation>
    </message>
    <message>
        <source>Radius:</source>
        <translation>Radius:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Metadata:</source>
        <translation>Metadaten:</translation>
    </message>
    <message>
        <source>Line Thickness:</source>
        <translation>Linienstärke:</translation>
    </message>
    <message>
        <source>Line Color:</source>
        <translation>Linienfarbe:</translation>
    </message>
    <message>
        <source>Change ...</source>
        <translation>Ändern ...</translation>
    </message>
</context>
<context>
    <name>ExportGeometry</name>
    <message>
        <source>a point of the polygon is missing</source>
        <translation>ein Punkt des Polygons fehlt</translation>
    </message>
    <message>
        <source>a polygon needs at least two points</source>
        <translation>ein Polygon braucht mindestens zwei Punkte</translation>
    </message>
    <message>
        <source>a control point of the spline is missing</source>
        <translation>ein Kontrollpunkt des Splines fehlt</translation>
    </message>
    <message>
        <source>an open spline needs at least two points</source>
        <translation>ein offener Spline braucht mindestens zwei Punkte</translation>
    </message>
    <message>
        <source>a closed spline needs at least three points</source>
        <translation>ein geschlossener Spline braucht mindestens drei Punkte</translation>
    </message>
    <message>
        <source>an end point of the line is missing</source>
        <translation>ein Endpunkt der Linie fehlt</translation>
    </message>
    <message>
        <source>the centre of the circle is missing</source>
        <translation>der Mittelpunkt des Kreises fehlt</translation>
    </message>
    <message>
        <source>the radius of the circle is zero or negative</source>
        <translation>der Radius des Kreises ist null oder negativ</translation>
    </message>
    <message>
        <source>a point of the arc is missing</source>
        <translation>ein Punkt des Bogens fehlt</translation>
    </message>
    <message>
        <source>the radius of the arc is zero or negative</source>
        <translation>der Radius des Bogens ist null oder negativ</translation>
    </message>
    <message>
        <source>a coordinate is not a finite number or lies beyond ±1e9 in the file</source>
        <translation>eine Koordinate ist keine endliche Zahl oder liegt in der Datei jenseits von ±1e9</translation>
    </message>
</context>
<context>
    <name>ExportReport</name>
    <message>
        <source>The file &quot;%1&quot; could not be written: %2</source>
        <translation>Die Datei „%1“ konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>point</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>line</source>
        <translation>Linie</translation>
    </message>
    <message>
        <source>polygon</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <source>spline</source>
        <translation>Spline</translation>
    </message>
    <message>
        <source>mask point</source>
        <translation>Maskenpunkt</translation>
    </message>
    <message>
        <source>mask polygon</source>
        <translation>Maskenpolygon</translation>
    </message>
    <message>
        <source>circle</source>
        <translation>Kreis</translation>
    </message>
    <message>
        <source>arc</source>
        <translation>Bogen</translation>
    </message>
    <message>
        <source>element</source>
        <translation>Element</translation>
    </message>
    <message numerus="yes">
        <source>%n element(s) could not be written and were left out:</source>
        <translation>
            <numerusform>%n Element konnte nicht geschrieben werden und wurde ausgelassen:</numerusform>
            <numerusform>%n Elemente konnten nicht geschrieben werden und wurden ausgelassen:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n shape(s) of the drawing</source>
        <translation>
            <numerusform>%n Form der Zeichnung</numerusform>
            <numerusform>%n Formen der Zeichnung</numerusform>
        </translation>
    </message>
    <message>
        <source>no file name was given</source>
        <translation>es wurde kein Dateiname angegeben</translation>
    </message>
    <message>
        <source>its name leads out of the chosen folder</source>
        <translation>sein Name führt aus dem gewählten Ordner hinaus</translation>
    </message>
    <message>
        <source>there were no contours to write</source>
        <translation>es gab keine Konturen zum Schreiben</translation>
    </message>
</context>
<context>
    <name>GCodeWriter</name>
    <message>
        <source>G-code files hold polygons only</source>
        <translation>G-Code-Dateien enthalten nur Polygone</translation>
    </message>
</context>
<context>
    <name>GuardedApplication</name>
    <message>
        <source>An operation failed: %1</source>
        <translation>Ein Vorgang ist fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>%1 failed: %2</source>
        <translation>%1 ist fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>Everything else is kept as it was; you can go on working.</source>
        <translation>Alles andere bleibt, wie es war; Sie können weiterarbeiten.</translation>
    </message>
</context>
<context>
    <name>ModelAreaScanPortal</name>
    <message>
        <source>Alarm Message : Hard limit triggered. Machine position is likely lost due to sudden and immediate halt. Re-homing is highly recommended.</source>
        <translation>Alarmmeldung : Endschalter ausgelöst. Die Maschinenposition ist durch den plötzlichen Halt wahrscheinlich verloren. Erneute Referenzfahrt dringend empfohlen.</translation>
    </message>
    <message>
        <source>Alarm Message : G-code motion target exceeds machine travel. Machine position safely retained. Alarm may be unlocked.</source>
        <translation>Alarmmeldung : Das G-Code-Bewegungsziel liegt außerhalb des Verfahrwegs. Die Maschinenposition ist sicher erhalten. Der Alarm kann entsperrt werden.</translation>
    </message>
    <message>
        <source>Alarm Message : Reset while in motion. Grbl cannot guarantee position. Lost steps are likely. Re-homing is highly recommended.</source>
        <translation>Alarmmeldung : Zurücksetzen während der Bewegung. Grbl kann die Position nicht garantieren. Schrittverluste sind wahrscheinlich. Erneute Referenzfahrt dringend empfohlen.</translation>
    </message>
    <message>
        <source>Alarm Message : Probe fail. The probe is not in the expected initial state before starting probe cycle.</source>
        <translation>Alarmmeldung : Antastfehler. Der Taster ist vor dem Antastzyklus nicht im erwarteten Ausgangszustand.</translation>
    </message>
    <message>
        <source>Alarm Message : Probe fail. Probe did not contact the workpiece within the programmed travel for G38.2 and G38.4.</source>
        <translation>Alarmmeldung : Antastfehler. Der Taster hat das Werkstück innerhalb des programmierten Wegs für G38.2 und G38.4 nicht berührt.</translation>
    </message>
    <message>
        <source>Alarm Message : Homing fail. Reset during active homing cycle.</source>
        <translation>Alarmmeldung : Referenzfahrt fehlgeschlagen. Zurücksetzen während der Referenzfahrt.</translation>
    </message>
    <message>
        <source>Alarm Message : Homing fail. Safety door was opened during active homing cycle.</source>
        <translation>Alarmmeldung : Referenzfahrt fehlgeschlagen. Die Schutztür wurde während der Referenzfahrt geöffnet.</translation>
    </message>
    <message>
        <source>Alarm Message : Homing fail. Cycle failed to clear limit switch when pulling off. Try increasing pull-off setting or check wiring.</source>
        <translation>Alarmmeldung : Referenzfahrt fehlgeschlagen. Der Endschalter wurde beim Freifahren nicht verlassen. Freifahrweg erhöhen oder Verkabelung prüfen.</translation>
    </message>
    <message>
        <source>Alarm Message : Homing fail. Could not find limit switch within search distance.</source>
        <translation>Alarmmeldung : Referenzfahrt fehlgeschlagen. Kein Endschalter innerhalb des Suchwegs gefunden.</translation>
    </message>
    <message>
        <source>Alarm Message : Homing fail. On dual axis machines, could not find the second limit switch for self-squaring.</source>
        <translation>Alarmmeldung : Referenzfahrt fehlgeschlagen. Bei Doppelachsen wurde der zweite Endschalter zum Ausrichten nicht gefunden.</translation>
    </message>
    <message>
        <source>A G-code word needs a letter, and none was found.</source>
        <translation>Ein G-Code-Wort braucht einen Buchstaben, und es wurde keiner gefunden.</translation>
    </message>
    <message>
        <source>A number in the line is missing or cannot be read.</source>
        <translation>Eine Zahl in der Zeile fehlt oder kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>This &apos;$&apos; command is not one that Grbl knows.</source>
        <translation>Diesen &apos;$&apos;-Befehl kennt Grbl nicht.</translation>
    </message>
    <message>
        <source>A value that must be positive is negative.</source>
        <translation>Ein Wert, der positiv sein muss, ist negativ.</translation>
    </message>
    <message>
        <source>Homing is not enabled in Grbl&apos;s settings.</source>
        <translation>Die Referenzfahrt ist in den Einstellungen von Grbl nicht eingeschaltet.</translation>
    </message>
    <message>
        <source>The step pulse time must be at least 3 microseconds.</source>
        <translation>Die Schrittimpulsdauer muss mindestens 3 Mikrosekunden betragen.</translation>
    </message>
    <message>
        <source>Grbl&apos;s settings memory could not be read; the defaults are used.</source>
        <translation>Der Einstellungsspeicher von Grbl konnte nicht gelesen werden; die Vorgaben werden verwendet.</translation>
    </message>
    <message>
        <source>This &apos;$&apos; command works only while Grbl is idle.</source>
        <translation>Dieser &apos;$&apos;-Befehl wirkt nur, solange Grbl im Ruhezustand ist.</translation>
    </message>
    <message>
        <source>G-code is locked out while Grbl is in alarm or jogging.</source>
        <translation>G-Code ist gesperrt, solange Grbl im Alarm ist oder verfährt (Jog).</translation>
    </message>
    <message>
        <source>Soft limits need homing to be enabled.</source>
        <translation>Software-Endlagen setzen eine eingeschaltete Referenzfahrt voraus.</translation>
    </message>
    <message>
        <source>The line has more characters than Grbl reads in one line; it was not run.</source>
        <translation>Die Zeile hat mehr Zeichen, als Grbl in einer Zeile liest; sie wurde nicht ausgeführt.</translation>
    </message>
    <message>
        <source>This setting would make the step rate higher than Grbl supports.</source>
        <translation>Diese Einstellung ergäbe eine höhere Schrittrate, als Grbl unterstützt.</translation>
    </message>
    <message>
        <source>The safety door was found open.</source>
        <translation>Die Schutztür ist offen.</translation>
    </message>
    <message>
        <source>The startup or build info line is longer than Grbl can store.</source>
        <translation>Die Start- oder Build-Info-Zeile ist länger, als Grbl speichern kann.</translation>
    </message>
    <message>
        <source>The jog target lies beyond the machine&apos;s travel; the jog was ignored.</source>
        <translation>Das Ziel des Verfahrens liegt außerhalb des Verfahrwegs der Maschine; das Verfahren wurde ignoriert.</translation>
    </message>
    <message>
        <source>The jog command lacks &apos;=&apos; or holds a G-code that jogging does not allow.</source>
        <translation>Dem Jog-Befehl fehlt &apos;=&apos;, oder er enthält einen G-Code, der beim Verfahren nicht erlaubt ist.</translation>
    </message>
    <message>
        <source>Laser mode needs the PWM output.</source>
        <translation>Der Lasermodus braucht den PWM-Ausgang.</translation>
    </message>
    <message>
        <source>The line holds a G-code command that Grbl does not support.</source>
        <translation>Die Zeile enthält einen G-Code-Befehl, den Grbl nicht unterstützt.</translation>
    </message>
    <message>
        <source>The line holds more than one command of the same modal group.</source>
        <translation>Die Zeile enthält mehr als einen Befehl derselben modalen Gruppe.</translation>
    </message>
    <message>
        <source>No feed rate has been set.</source>
        <translation>Es wurde kein Vorschub gesetzt.</translation>
    </message>
    <message>
        <source>A G-code command in the line needs a whole number.</source>
        <translation>Ein G-Code-Befehl in der Zeile braucht eine ganze Zahl.</translation>
    </message>
    <message>
        <source>Two commands in the line both need the axis words.</source>
        <translation>Zwei Befehle in der Zeile brauchen beide die Achsenwörter.</translation>
    </message>
    <message>
        <source>A G-code word appears twice in the line.</source>
        <translation>Ein G-Code-Wort kommt in der Zeile zweimal vor.</translation>
    </message>
    <message>
        <source>A command in the line needs axis words, and there are none.</source>
        <translation>Ein Befehl in der Zeile braucht Achsenwörter, und es gibt keine.</translation>
    </message>
    <message>
        <source>The line number (N) is outside 1 to 9,999,999.</source>
        <translation>Die Zeilennummer (N) liegt außerhalb von 1 bis 9.999.999.</translation>
    </message>
    <message>
        <source>A command in the line lacks a P or L word it needs.</source>
        <translation>Einem Befehl in der Zeile fehlt ein nötiges P- oder L-Wort.</translation>
    </message>
    <message>
        <source>Only the work coordinate systems G54 to G59 are supported.</source>
        <translation>Nur die Werkstückkoordinatensysteme G54 bis G59 werden unterstützt.</translation>
    </message>
    <message>
        <source>G53 needs G0 or G1 motion to be active.</source>
        <translation>G53 braucht eine aktive G0- oder G1-Bewegung.</translation>
    </message>
    <message>
        <source>The line has axis words that nothing uses while motion is cancelled (G80).</source>
        <translation>Die Zeile hat Achsenwörter, die bei aufgehobener Bewegung (G80) nichts verwendet.</translation>
    </message>
    <message>
        <source>An arc has no axis words in the selected plane.</source>
        <translation>Ein Bogen hat keine Achsenwörter in der gewählten Ebene.</translation>
    </message>
    <message>
        <source>The motion&apos;s target is invalid.</source>
        <translation>Das Ziel der Bewegung ist ungültig.</translation>
    </message>
    <message>
        <source>The arc radius is invalid.</source>
        <translation>Der Bogenradius ist ungültig.</translation>
    </message>
    <message>
        <source>An arc needs at least one offset in the selected plane.</source>
        <translation>Ein Bogen braucht mindestens einen Versatz in der gewählten Ebene.</translation>
    </message>
    <message>
        <source>The line holds value words that nothing uses.</source>
        <translation>Die Zeile enthält Wertwörter, die nichts verwendet.</translation>
    </message>
    <message>
        <source>The tool length offset is not on the configured tool length axis.</source>
        <translation>Die Werkzeuglängenkorrektur liegt nicht auf der eingestellten Werkzeuglängenachse.</translation>
    </message>
    <message>
        <source>The tool number is higher than supported.</source>
        <translation>Die Werkzeugnummer ist höher als unterstützt.</translation>
    </message>
    <message>
        <source>Grbl gives no meaning for this code.</source>
        <translation>Grbl gibt für diesen Code keine Bedeutung an.</translation>
    </message>
</context>
<context>
    <name>ModelArucoMarkerIS</name>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>Area Scan Portal – Manual Operation</source>
        <translation>Flächenscan-Portal – Manueller Betrieb</translation>
    </message>
    <message>
        <source>Area Scan Portal – Automatic Operation</source>
        <translation>Flächenscan-Portal – Automatischer Betrieb</translation>
    </message>
</context>
<context>
    <name>ModelImageStitching</name>
    <message>
        <source>An image stitching run is already under way.</source>
        <translation>Es läuft bereits eine Bildzusammenfügung.</translation>
    </message>
    <message>
        <source>Failed to stitch images.</source>
        <translation>Die Bilder konnten nicht zusammengefügt werden.</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>Fehler:</translation>
    </message>
    <message>
        <source>Cannot read image:</source>
        <translation>Bild kann nicht gelesen werden:</translation>
    </message>
    <message>
        <source>Please select some images!</source>
        <translation>Bitte wählen Sie einige Bilder aus!</translation>
    </message>
    <message>
        <source>No output file was chosen.</source>
        <translation>Es wurde keine Ausgabedatei gewählt.</translation>
    </message>
    <message>
        <source>The run would write over its input picture:</source>
        <translation>Der Lauf würde sein Eingabebild überschreiben:</translation>
    </message>
    <message>
        <source>Start image stitching calculation... first image: </source>
        <translation>Bildzusammenfügung wird berechnet... erstes Bild: </translation>
    </message>
    <message>
        <source>Get all descriptors with position...</source>
        <translation>Alle Deskriptoren mit Position ermitteln...</translation>
    </message>
    <message>
        <source>Image:</source>
        <translation>Bild:</translation>
    </message>
    <message>
        <source>Keypoints detected:</source>
        <translation>Erkannte Schlüsselpunkte:</translation>
    </message>
    <message>
        <source>Matches:</source>
        <translation>Übereinstimmungen:</translation>
    </message>
    <message>
        <source>Images size is different from image:</source>
        <translation>Die Bildgröße unterscheidet sich von Bild:</translation>
    </message>
    <message>
        <source>and image:</source>
        <translation>und Bild:</translation>
    </message>
    <message>
        <source>Draw matches...</source>
        <translation>Übereinstimmungen zeichnen...</translation>
    </message>
    <message>
        <source>Failed to stitch image: </source>
        <translation>Bild konnte nicht zusammengefügt werden: </translation>
    </message>
    <message>
        <source> and image:</source>
        <translation> und Bild:</translation>
    </message>
    <message>
        <source>Get all correspondence points...</source>
        <translation>Alle korrespondierenden Punkte ermitteln...</translation>
    </message>
    <message>
        <source>Determine the best homogeneous matrix with RANSAC...</source>
        <translation>Beste homogene Matrix mit RANSAC bestimmen...</translation>
    </message>
    <message>
        <source>Calculation of weight matrices...</source>
        <translation>Gewichtungsmatrizen werden berechnet...</translation>
    </message>
    <message>
        <source>Calculation of the image size for output...</source>
        <translation>Größe des Ausgabebildes wird berechnet...</translation>
    </message>
    <message>
        <source>Output image size:</source>
        <translation>Größe des Ausgabebildes:</translation>
    </message>
    <message>
        <source>Stitching image...</source>
        <translation>Bild wird zusammengefügt...</translation>
    </message>
    <message>
        <source>Cannot write the result image:</source>
        <translation>Das Ergebnisbild kann nicht geschrieben werden:</translation>
    </message>
    <message>
        <source>Image stitching completed in:</source>
        <translation>Bildzusammenfügung abgeschlossen in:</translation>
    </message>
    <message>
        <source>The output image would be %1 x %2 pixels, more than the limit of %3 megapixels.</source>
        <translation>Das Ausgabebild hätte %1 x %2 Pixel, mehr als die Grenze von %3 Megapixeln.</translation>
    </message>
    <message>
        <source>row</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <source>from</source>
        <translation>von</translation>
    </message>
    <message>
        <source>The folder of the output file does not exist:</source>
        <translation>Der Ordner der Ausgabedatei existiert nicht:</translation>
    </message>
    <message>
        <source>Matches found: %1, needed: %2</source>
        <translation>Gefundene Übereinstimmungen: %1, benötigt: %2</translation>
    </message>
    <message>
        <source>The run needs about %1 of memory, but only %2 is available.</source>
        <translation>Der Lauf braucht etwa %1 Arbeitsspeicher, verfügbar sind aber nur %2.</translation>
    </message>
    <message>
        <source>The stitched image was written, but not every file of the run:</source>
        <translation>Das zusammengefügte Bild wurde geschrieben, aber nicht jede Datei des Laufs:</translation>
    </message>
    <message>
        <source>It cannot be read as a settings file, so it is not overwritten.</source>
        <translation>Sie kann nicht als Einstellungsdatei gelesen werden und wird daher nicht überschrieben.</translation>
    </message>
    <message>
        <source>Its value of %1 is not one a settings file holds, so it is not overwritten.</source>
        <translation>Ihr Wert von %1 gehört nicht in eine Einstellungsdatei; sie wird daher nicht überschrieben.</translation>
    </message>
    <message>
        <source>The earlier file of that name could not be kept aside, so it is not replaced.</source>
        <translation>Die frühere Datei dieses Namens konnte nicht beiseitegelegt werden; sie wird daher nicht ersetzt.</translation>
    </message>
</context>
<context>
    <name>ModelImageVectorizer</name>
    <message>
        <source>The picture could not be read.</source>
        <translation>Das Bild konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The working copy could not be written.</source>
        <translation>Die Arbeitskopie konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The picture could not be read: %1</source>
        <translation>Das Bild konnte nicht gelesen werden: %1</translation>
    </message>
</context>
<context>
    <name>ModelPipeline</name>
    <message>
        <source>White Background</source>
        <translation>Weißer Hintergrund</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Kalibrierung</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Maske</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Unschärfe</translation>
    </message>
    <message>
        <source>Color Exchange</source>
        <translation>Farbaustausch</translation>
    </message>
    <message>
        <source>Black-White</source>
        <translation>Schwarz-Weiß</translation>
    </message>
    <message>
        <source>Invert Colors</source>
        <translation>Invertieren</translation>
    </message>
    <message>
        <source>Edge</source>
        <translation>Kanten</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Nichts</translation>
    </message>
    <message>
        <source>Detect</source>
        <translation>Erkennung</translation>
    </message>
    <message>
        <source>Drawing</source>
        <translation>Zeichnung</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Image:</source>
        <translation>Bild:</translation>
    </message>
    <message>
        <source>Vector:</source>
        <translation>Vektor:</translation>
    </message>
    <message>
        <source>%1 (failed)</source>
        <translation>%1 (fehlgeschlagen)</translation>
    </message>
</context>
<context>
    <name>ModelScaleFactor</name>
    <message>
        <source>Set Scale Factor</source>
        <translation>Maßstab festlegen</translation>
    </message>
    <message>
        <source>Measure distances in the image or calculate the desired scaling factor by setting a distance.</source>
        <translation>Messen Sie Abstände im Bild oder berechnen Sie den gewünschten Maßstab, indem Sie einen Abstand vorgeben.</translation>
    </message>
    <message>
        <source>Factor:</source>
        <translation>Faktor:</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>Einheit:</translation>
    </message>
    <message>
        <source>Pixel</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Millimeter</source>
        <translation>Millimeter</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>Zentimeter</translation>
    </message>
    <message>
        <source>Meter</source>
        <translation>Meter</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>Zoll</translation>
    </message>
</context>
<context>
    <name>OpInpToRasImage</name>
    <message>
        <source>Make sure the image file exists and it is accessible!</source>
        <translation>Stellen Sie sicher, dass die Bilddatei existiert und zugänglich ist!</translation>
    </message>
    <message>
        <source>Image Path: %1</source>
        <translation>Bildpfad: %1</translation>
    </message>
</context>
<context>
    <name>OpRasToRasCameraCalib</name>
    <message>
        <source>The square size is not a finite number.</source>
        <translation>Die Feldgröße ist keine endliche Zahl.</translation>
    </message>
    <message>
        <source>The camera matrix is not of the form [fx s cx; 0 fy cy; 0 0 1] with finite values and positive focal lengths.</source>
        <translation>Die Kameramatrix hat nicht die Form [fx s cx; 0 fy cy; 0 0 1] mit endlichen Werten und positiven Brennweiten.</translation>
    </message>
    <message>
        <source>The focal length (%1, %2 px) is far outside the scale of the %3 x %4 px picture.</source>
        <translation>Die Brennweite (%1, %2 px) liegt weit außerhalb des Maßstabs des Bildes von %3 x %4 px.</translation>
    </message>
    <message>
        <source>The skew (%1) would shear the picture out of itself.</source>
        <translation>Die Scherung (%1) würde das Bild aus sich selbst hinausschieben.</translation>
    </message>
    <message>
        <source>The principal point (%1, %2) lies outside the %3 x %4 px picture.</source>
        <translation>Der Hauptpunkt (%1, %2) liegt außerhalb des Bildes von %3 x %4 px.</translation>
    </message>
    <message>
        <source>A distortion coefficient is not a finite number or beyond %1.</source>
        <translation>Ein Verzeichnungskoeffizient ist keine endliche Zahl oder liegt jenseits von %1.</translation>
    </message>
    <message>
        <source>The undistortion of these values is not a finite number.</source>
        <translation>Die Entzerrung mit diesen Werten ergibt keine endlichen Zahlen.</translation>
    </message>
    <message>
        <source>The distortion folds the picture over itself.</source>
        <translation>Die Verzeichnung faltet das Bild über sich selbst.</translation>
    </message>
    <message>
        <source>The distortion moves most of the picture out of its frame: the corrected picture would show mostly the colour of its edge.</source>
        <translation>Die Verzeichnung schiebt den größten Teil des Bildes aus seinem Rahmen: Das korrigierte Bild würde größtenteils die Farbe seines Randes zeigen.</translation>
    </message>
    <message>
        <source>Its elements are nested deeper than %1 levels.</source>
        <translation>Ihre Elemente sind tiefer als %1 Ebenen verschachtelt.</translation>
    </message>
    <message>
        <source>It is not a well-formed XML file.</source>
        <translation>Sie ist keine wohlgeformte XML-Datei.</translation>
    </message>
    <message>
        <source>The element &quot;%1&quot; is missing.</source>
        <translation>Das Element &quot;%1&quot; fehlt.</translation>
    </message>
    <message>
        <source>It cannot be read as a calibration file.</source>
        <translation>Sie kann nicht als Kalibrierungsdatei gelesen werden.</translation>
    </message>
    <message>
        <source>&quot;image_width&quot;, &quot;image_height&quot; and &quot;square_size&quot; must be numbers.</source>
        <translation>&quot;image_width&quot;, &quot;image_height&quot; und &quot;square_size&quot; müssen Zahlen sein.</translation>
    </message>
    <message>
        <source>The image size %1 x %2 is no picture size.</source>
        <translation>Die Bildgröße %1 x %2 ist keine gültige Bildgröße.</translation>
    </message>
    <message>
        <source>The image size %1 x %2 is above the limit of %3 megapixels.</source>
        <translation>Die Bildgröße %1 x %2 liegt über der Grenze von %3 Megapixeln.</translation>
    </message>
    <message>
        <source>&quot;camera_matrix&quot; is not a 3 x 3 matrix.</source>
        <translation>&quot;camera_matrix&quot; ist keine 3 x 3-Matrix.</translation>
    </message>
    <message>
        <source>&quot;distortion_coefficients&quot; does not hold 4, 5, 8, 12 or 14 numbers.</source>
        <translation>&quot;distortion_coefficients&quot; enthält nicht 4, 5, 8, 12 oder 14 Zahlen.</translation>
    </message>
    <message>
        <source>The file is larger than the limit of %1 MB.</source>
        <translation>Die Datei ist größer als die Grenze von %1 MB.</translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation>Sie ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>Die Datei kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The undistortion cannot be computed: %1</source>
        <translation>Die Entzerrung kann nicht berechnet werden: %1</translation>
    </message>
    <message>
        <source>&quot;fisheye_model&quot; is neither 0 nor 1.</source>
        <translation>&quot;fisheye_model&quot; ist weder 0 noch 1.</translation>
    </message>
    <message>
        <source>A fisheye calibration needs exactly 4 distortion coefficients.</source>
        <translation>Eine Fischaugen-Kalibrierung braucht genau 4 Verzeichnungskoeffizienten.</translation>
    </message>
</context>
<context>
    <name>OpVecToVec</name>
    <message>
        <source>Undo last change</source>
        <translation>Letzte Änderung rückgängig machen</translation>
    </message>
    <message>
        <source>Redo last undo</source>
        <translation>Letzte rückgängig gemachte Änderung wiederherstellen</translation>
    </message>
</context>
<context>
    <name>OpVecToVecDrawing</name>
    <message>
        <source>%1: the result would lie beyond ±1e9, more than a drawing can hold; nothing changed.</source>
        <translation>%1: Das Ergebnis läge jenseits von ±1e9, mehr als eine Zeichnung fassen kann; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>Mirror selection</source>
        <translation>Auswahl spiegeln</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Point position</source>
        <translation>Punktposition</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Move point</source>
        <translation>Punkt verschieben</translation>
    </message>
    <message numerus="yes">
        <source>%n element(s) left as they were: the offset would lie beyond ±1e9, more than a drawing can hold.</source>
        <translation>
            <numerusform>%n Element blieb unverändert: Der Versatz läge jenseits von ±1e9, mehr als eine Zeichnung fassen kann.</numerusform>
            <numerusform>%n Elemente blieben unverändert: Der Versatz läge jenseits von ±1e9, mehr als eine Zeichnung fassen kann.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n corner(s) left: the arc&apos;s centre would lie beyond ±1e9, more than a drawing can hold.</source>
        <translation>
            <numerusform>%n Ecke blieb: Der Mittelpunkt des Bogens läge jenseits von ±1e9, mehr als eine Zeichnung fassen kann.</numerusform>
            <numerusform>%n Ecken blieben: Der Mittelpunkt des Bogens läge jenseits von ±1e9, mehr als eine Zeichnung fassen kann.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Transform polygon to circle: %n polygon(s) left as they were: the circle would lie beyond ±1e9, more than a drawing can hold.</source>
        <translation>
            <numerusform>Polygon in Kreis umwandeln: %n Polygon blieb unverändert: Der Kreis läge jenseits von ±1e9, mehr als eine Zeichnung fassen kann.</numerusform>
            <numerusform>Polygon in Kreis umwandeln: %n Polygone blieben unverändert: Der Kreis läge jenseits von ±1e9, mehr als eine Zeichnung fassen kann.</numerusform>
        </translation>
    </message>
    <message>
        <source>Select Element</source>
        <translation>Element auswählen</translation>
    </message>
    <message>
        <source>Chain Selection</source>
        <translation>Kette auswählen</translation>
    </message>
    <message>
        <source>Select all elements</source>
        <translation>Alle Elemente auswählen</translation>
    </message>
    <message>
        <source>Invert Selection</source>
        <translation>Auswahl umkehren</translation>
    </message>
    <message>
        <source>Cut Element</source>
        <translation>Element ausschneiden</translation>
    </message>
    <message>
        <source>Copy Element</source>
        <translation>Element kopieren</translation>
    </message>
    <message>
        <source>Paste Element</source>
        <translation>Element einfügen</translation>
    </message>
    <message>
        <source>Delete Element</source>
        <translation>Element löschen</translation>
    </message>
    <message>
        <source>Add Point</source>
        <translation>Punkt hinzufügen</translation>
    </message>
    <message>
        <source>Delete Point</source>
        <translation>Punkt löschen</translation>
    </message>
    <message>
        <source>Connect points at same location</source>
        <translation>Punkte an gleicher Stelle verbinden</translation>
    </message>
    <message>
        <source>Connect two points at center</source>
        <translation>Zwei Punkte in der Mitte verbinden</translation>
    </message>
    <message>
        <source>Open Element</source>
        <translation>Element öffnen</translation>
    </message>
    <message>
        <source>Close Element</source>
        <translation>Element schließen</translation>
    </message>
    <message>
        <source>Connect two same type elements</source>
        <translation>Zwei Elemente gleichen Typs verbinden</translation>
    </message>
    <message>
        <source>Transform to Spline</source>
        <translation>In Spline umwandeln</translation>
    </message>
    <message>
        <source>Transform to Polygon</source>
        <translation>In Polygon umwandeln</translation>
    </message>
    <message>
        <source>Transform polygon to circle</source>
        <translation>Polygon in Kreis umwandeln</translation>
    </message>
    <message>
        <source>Transform connected lines to polygons</source>
        <translation>Verbundene Linien in Polygone umwandeln</translation>
    </message>
    <message>
        <source>Transform polygon to connected lines</source>
        <translation>Polygon in verbundene Linien umwandeln</translation>
    </message>
    <message>
        <source>Offset Element</source>
        <translation>Element versetzen</translation>
    </message>
    <message>
        <source>Set Spline Radius</source>
        <translation>Spline-Radius festlegen</translation>
    </message>
    <message>
        <source>Set Chamfer</source>
        <translation>Fase festlegen</translation>
    </message>
    <message>
        <source>Set Fillet</source>
        <translation>Verrundung festlegen</translation>
    </message>
    <message>
        <source>Rotate selection</source>
        <translation>Auswahl drehen</translation>
    </message>
    <message>
        <source>Scale selection</source>
        <translation>Auswahl skalieren</translation>
    </message>
    <message>
        <source>Mirror selection horizontally</source>
        <translation>Auswahl horizontal spiegeln</translation>
    </message>
    <message>
        <source>Mirror selection vertically</source>
        <translation>Auswahl vertikal spiegeln</translation>
    </message>
    <message>
        <source>Align selection to horizontal center</source>
        <translation>Auswahl an horizontaler Mitte ausrichten</translation>
    </message>
    <message>
        <source>Align selection to vertical center</source>
        <translation>Auswahl an vertikaler Mitte ausrichten</translation>
    </message>
    <message>
        <source>Isolate Element</source>
        <translation>Element isolieren</translation>
    </message>
    <message>
        <source>Invert visibility of all elements</source>
        <translation>Sichtbarkeit aller Elemente umkehren</translation>
    </message>
    <message>
        <source>Hide Element</source>
        <translation>Element ausblenden</translation>
    </message>
    <message>
        <source>Show all elements</source>
        <translation>Alle Elemente einblenden</translation>
    </message>
    <message>
        <source>Hide all elements</source>
        <translation>Alle Elemente ausblenden</translation>
    </message>
    <message>
        <source>Change Element Color</source>
        <translation>Elementfarbe ändern</translation>
    </message>
    <message>
        <source>Change Element Line Thickness</source>
        <translation>Linienstärke des Elements ändern</translation>
    </message>
    <message>
        <source>Draw rectangular polygons</source>
        <translation>Rechteckige Polygone zeichnen</translation>
    </message>
    <message>
        <source>Draw circles</source>
        <translation>Kreise zeichnen</translation>
    </message>
    <message>
        <source>Draw arcs</source>
        <translation>Bögen zeichnen</translation>
    </message>
    <message>
        <source>Draw open polygons</source>
        <translation>Offene Polygone zeichnen</translation>
    </message>
    <message>
        <source>Undo last change on contour(s) (CTRL+Z)</source>
        <translation>Letzte Änderung an Kontur(en) rückgängig machen (Strg+Z)</translation>
    </message>
    <message>
        <source>Redo last change on contour(s) (CTRL+Y)</source>
        <translation>Letzte Änderung an Kontur(en) wiederherstellen (Strg+Y)</translation>
    </message>
    <message>
        <source>Delete Point (Del)</source>
        <translation>Punkt löschen (Entf)</translation>
    </message>
    <message>
        <source>Select all elements (CTRL+A)</source>
        <translation>Alle Elemente auswählen (Strg+A)</translation>
    </message>
    <message>
        <source>Cut selected elements (CTRL+X)</source>
        <translation>Ausgewählte Elemente ausschneiden (Strg+X)</translation>
    </message>
    <message>
        <source>Copy selected elements (CTRL+C)</source>
        <translation>Ausgewählte Elemente kopieren (Strg+C)</translation>
    </message>
    <message>
        <source>Paste selected elements (CTRL+V)</source>
        <translation>Ausgewählte Elemente einfügen (Strg+V)</translation>
    </message>
    <message>
        <source>Load elements from SVG file</source>
        <translation>Elemente aus SVG-Datei laden</translation>
    </message>
    <message>
        <source>Contours were found.
</source>
        <translation>Konturen wurden gefunden.
</translation>
    </message>
    <message>
        <source>Displaying the Contours in Drawing can take a long time.
</source>
        <translation>Die Anzeige der Konturen in der Zeichnung kann lange dauern.
</translation>
    </message>
    <message>
        <source>To display Contours anyway, click &quot;Yes&quot;.
</source>
        <translation>Um die Konturen trotzdem anzuzeigen, klicken Sie auf „Ja“.
</translation>
    </message>
    <message>
        <source>To deactivate Contours in Drawing, click &quot;No&quot;.
</source>
        <translation>Um die Konturen in der Zeichnung auszuschalten, klicken Sie auf „Nein“.
</translation>
    </message>
    <message>
        <source>Contour counter</source>
        <translation>Konturzähler</translation>
    </message>
    <message>
        <source> from </source>
        <translation> von </translation>
    </message>
    <message>
        <source>Visible Elements: </source>
        <translation>Sichtbare Elemente: </translation>
    </message>
    <message>
        <source>Polygons: </source>
        <translation>Polygone: </translation>
    </message>
    <message>
        <source>Splines: </source>
        <translation>Splines: </translation>
    </message>
    <message>
        <source>Circles: </source>
        <translation>Kreise: </translation>
    </message>
    <message>
        <source>Arcs: </source>
        <translation>Bögen: </translation>
    </message>
    <message>
        <source>Lines: </source>
        <translation>Linien: </translation>
    </message>
    <message>
        <source>Select line thickness for contours</source>
        <translation>Linienstärke der Konturen wählen</translation>
    </message>
    <message>
        <source>Line thickness:</source>
        <translation>Linienstärke:</translation>
    </message>
    <message>
        <source>Copy: nothing is selected.</source>
        <translation>Kopieren: Es ist nichts ausgewählt.</translation>
    </message>
    <message>
        <source>Copy: the selection holds no element of the drawing.</source>
        <translation>Kopieren: Die Auswahl enthält kein Element der Zeichnung.</translation>
    </message>
    <message>
        <source>Cut: nothing is selected.</source>
        <translation>Ausschneiden: Es ist nichts ausgewählt.</translation>
    </message>
    <message>
        <source>Paste: the clipboard is empty.</source>
        <translation>Einfügen: Die Zwischenablage ist leer.</translation>
    </message>
    <message>
        <source>Paste: the drawing editor is switched off.</source>
        <translation>Einfügen: Der Zeichnungseditor ist ausgeschaltet.</translation>
    </message>
    <message>
        <source>Transform connected lines to polygons: no line is selected.</source>
        <translation>Verbundene Linien in Polygone umwandeln: Es ist keine Linie ausgewählt.</translation>
    </message>
    <message>
        <source>Transform polygon to circle: the selected polygon has no points.</source>
        <translation>Polygon in Kreis umwandeln: Das ausgewählte Polygon hat keine Punkte.</translation>
    </message>
    <message>
        <source>Transform polygon to circle: no polygon is selected.</source>
        <translation>Polygon in Kreis umwandeln: Es ist kein Polygon ausgewählt.</translation>
    </message>
    <message>
        <source>Transform polygon to connected lines: no polygon is selected.</source>
        <translation>Polygon in verbundene Linien umwandeln: Es ist kein Polygon ausgewählt.</translation>
    </message>
    <message>
        <source>Transform to Spline: no polygon is selected.</source>
        <translation>In Spline umwandeln: Es ist kein Polygon ausgewählt.</translation>
    </message>
    <message>
        <source>Transform to Polygon: no spline is selected.</source>
        <translation>In Polygon umwandeln: Es ist kein Spline ausgewählt.</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Versatz</translation>
    </message>
    <message>
        <source>Making the offset outlines…</source>
        <translation>Die Versatzkonturen werden erstellt…</translation>
    </message>
    <message>
        <source>Offset: cancelled; nothing changed.</source>
        <translation>Versatz: abgebrochen; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>Offset: the drawing changed while the offset was made; nothing changed.</source>
        <translation>Versatz: Die Zeichnung hat sich geändert, während der Versatz erstellt wurde; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>Offset: select a line, polygon, spline, circle or arc.</source>
        <translation>Versatz: Wählen Sie eine Linie, ein Polygon, einen Spline, einen Kreis oder einen Bogen.</translation>
    </message>
    <message numerus="yes">
        <source>%n element(s) left as they were: the offset leaves nothing of them.</source>
        <translation>
            <numerusform>%n Element blieb unverändert: Der Versatz lässt nichts davon übrig.</numerusform>
            <numerusform>%n Elemente blieben unverändert: Der Versatz lässt nichts davon übrig.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n circle(s) or arc(s) left as they were: the radius would not stay above zero.</source>
        <translation>
            <numerusform>%n Kreis oder Bogen blieb unverändert: Der Radius bliebe nicht größer als null.</numerusform>
            <numerusform>%n Kreise oder Bögen blieben unverändert: Der Radius bliebe nicht größer als null.</numerusform>
        </translation>
    </message>
    <message>
        <source>Offset: </source>
        <translation>Versatz: </translation>
    </message>
    <message>
        <source>Set Chamfer: select the corner points to cut, with their polygon, spline or lines.</source>
        <translation>Fase festlegen: Wählen Sie die abzuschneidenden Eckpunkte mit ihrem Polygon, Spline oder ihren Linien.</translation>
    </message>
    <message>
        <source>Set Chamfer Length</source>
        <translation>Fasenlänge festlegen</translation>
    </message>
    <message>
        <source>Set Chamfer length </source>
        <translation>Fasenlänge festlegen </translation>
    </message>
    <message>
        <source>Set Chamfer: the length must be greater than zero; nothing changed.</source>
        <translation>Fase festlegen: Die Länge muss größer als null sein; nichts wurde geändert.</translation>
    </message>
    <message numerus="yes">
        <source>%n corner(s) left: the length does not fit on their edges.</source>
        <translation>
            <numerusform>%n Ecke ausgelassen: Die Länge passt nicht auf ihre Kanten.</numerusform>
            <numerusform>%n Ecken ausgelassen: Die Länge passt nicht auf ihre Kanten.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n corner(s) left: their edges lie on one straight line.</source>
        <translation>
            <numerusform>%n Ecke ausgelassen: Ihre Kanten liegen auf einer Geraden.</numerusform>
            <numerusform>%n Ecken ausgelassen: Ihre Kanten liegen auf einer Geraden.</numerusform>
        </translation>
    </message>
    <message>
        <source>Set Chamfer: nothing changed. </source>
        <translation>Fase festlegen: Nichts wurde geändert. </translation>
    </message>
    <message>
        <source>Set Chamfer: </source>
        <translation>Fase festlegen: </translation>
    </message>
    <message>
        <source>Set Fillet: select a point where exactly two lines meet.</source>
        <translation>Verrundung festlegen: Wählen Sie einen Punkt, an dem genau zwei Linien zusammentreffen.</translation>
    </message>
    <message>
        <source>Set Fillet Radius</source>
        <translation>Verrundungsradius festlegen</translation>
    </message>
    <message>
        <source>Set Fillet Radius </source>
        <translation>Verrundungsradius festlegen </translation>
    </message>
    <message>
        <source>Set Fillet: the radius must be greater than zero; nothing changed.</source>
        <translation>Verrundung festlegen: Der Radius muss größer als null sein; nichts wurde geändert.</translation>
    </message>
    <message numerus="yes">
        <source>%n corner(s) left: the radius does not fit on their lines.</source>
        <translation>
            <numerusform>%n Ecke ausgelassen: Der Radius passt nicht auf ihre Linien.</numerusform>
            <numerusform>%n Ecken ausgelassen: Der Radius passt nicht auf ihre Linien.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n corner(s) left: their lines lie on one straight line.</source>
        <translation>
            <numerusform>%n Ecke ausgelassen: Ihre Linien liegen auf einer Geraden.</numerusform>
            <numerusform>%n Ecken ausgelassen: Ihre Linien liegen auf einer Geraden.</numerusform>
        </translation>
    </message>
    <message>
        <source>Set Fillet: nothing changed. </source>
        <translation>Verrundung festlegen: Nichts wurde geändert. </translation>
    </message>
    <message>
        <source>Set Fillet: </source>
        <translation>Verrundung festlegen: </translation>
    </message>
    <message>
        <source>Set Spline Radius: select control points of a spline.</source>
        <translation>Spline-Radius festlegen: Wählen Sie Kontrollpunkte eines Splines.</translation>
    </message>
    <message>
        <source>Set Spline Radius length </source>
        <translation>Länge des Spline-Radius festlegen </translation>
    </message>
    <message>
        <source>Set Spline Radius: the length must be greater than zero; nothing changed.</source>
        <translation>Spline-Radius festlegen: Die Länge muss größer als null sein; nichts wurde geändert.</translation>
    </message>
    <message numerus="yes">
        <source>%n control point(s) left: the length does not fit on their edges.</source>
        <translation>
            <numerusform>%n Kontrollpunkt ausgelassen: Die Länge passt nicht auf seine Kanten.</numerusform>
            <numerusform>%n Kontrollpunkte ausgelassen: Die Länge passt nicht auf ihre Kanten.</numerusform>
        </translation>
    </message>
    <message>
        <source>Set Spline Radius: nothing changed. </source>
        <translation>Spline-Radius festlegen: Nichts wurde geändert. </translation>
    </message>
    <message>
        <source>Set Spline Radius: </source>
        <translation>Spline-Radius festlegen: </translation>
    </message>
    <message>
        <source>Rotate selection: select the points to turn.</source>
        <translation>Auswahl drehen: Wählen Sie die zu drehenden Punkte.</translation>
    </message>
    <message>
        <source>Enter rotation angle</source>
        <translation>Drehwinkel eingeben</translation>
    </message>
    <message>
        <source>Rotation angle:</source>
        <translation>Drehwinkel:</translation>
    </message>
    <message>
        <source>Scale selection: select the points to scale.</source>
        <translation>Auswahl skalieren: Wählen Sie die zu skalierenden Punkte.</translation>
    </message>
    <message>
        <source>Mirror selection: select the points to mirror.</source>
        <translation>Auswahl spiegeln: Wählen Sie die zu spiegelnden Punkte.</translation>
    </message>
    <message>
        <source>Add Point needs a selected line, polygon edge or spline edge.</source>
        <translation>Punkt hinzufügen braucht eine ausgewählte Linie, Polygonkante oder Splinekante.</translation>
    </message>
    <message>
        <source>Add Point found no selected edge in the drawing.</source>
        <translation>Punkt hinzufügen hat keine ausgewählte Kante in der Zeichnung gefunden.</translation>
    </message>
    <message>
        <source>Delete Point needs a selected point.</source>
        <translation>Punkt löschen braucht einen ausgewählten Punkt.</translation>
    </message>
    <message>
        <source>Aligning needs two selected points or one selected edge.</source>
        <translation>Ausrichten braucht zwei ausgewählte Punkte oder eine ausgewählte Kante.</translation>
    </message>
    <message>
        <source>The selected points have no valid position.</source>
        <translation>Die ausgewählten Punkte haben keine gültige Position.</translation>
    </message>
    <message>
        <source>Connecting points at the same location needs two selected points.</source>
        <translation>Punkte an gleicher Stelle verbinden braucht zwei ausgewählte Punkte.</translation>
    </message>
    <message>
        <source>No two selected points lie at the same location.</source>
        <translation>Keine zwei ausgewählten Punkte liegen an derselben Stelle.</translation>
    </message>
    <message>
        <source>Connecting two points at their center needs exactly two selected points.</source>
        <translation>Zwei Punkte in der Mitte verbinden braucht genau zwei ausgewählte Punkte.</translation>
    </message>
    <message>
        <source>Connecting needs two selected points, each the end of one element, both elements of the same kind.</source>
        <translation>Verbinden braucht zwei ausgewählte Punkte, jeder das Ende eines Elements, beide Elemente von derselben Art.</translation>
    </message>
    <message>
        <source>Only lines, polygons and splines can be connected.</source>
        <translation>Nur Linien, Polygone und Splines können verbunden werden.</translation>
    </message>
    <message>
        <source>Only open polygons and splines can be connected.</source>
        <translation>Nur offene Polygone und Splines können verbunden werden.</translation>
    </message>
    <message>
        <source>Open Element needs one selected edge of a closed element, or of an open one with more than two points.</source>
        <translation>Element öffnen braucht eine ausgewählte Kante eines geschlossenen Elements oder eines offenen mit mehr als zwei Punkten.</translation>
    </message>
    <message>
        <source>Close Element needs a selected open polygon or spline.</source>
        <translation>Element schließen braucht ein ausgewähltes offenes Polygon oder einen ausgewählten offenen Spline.</translation>
    </message>
    <message>
        <source>Delete Element needs a selected element.</source>
        <translation>Element löschen braucht ein ausgewähltes Element.</translation>
    </message>
    <message>
        <source>Open SVG</source>
        <translation>SVG öffnen</translation>
    </message>
    <message>
        <source>SVG files (*.svg)</source>
        <translation>SVG-Dateien (*.svg)</translation>
    </message>
    <message>
        <source>Select line color for elements</source>
        <translation>Linienfarbe der Elemente wählen</translation>
    </message>
</context>
<context>
    <name>Operator</name>
    <message>
        <source>XML error: %1</source>
        <translation>XML-Fehler: %1</translation>
    </message>
    <message>
        <source>its coordinates lie beyond ±1e9, more than a drawing can hold</source>
        <translation>seine Koordinaten liegen jenseits von ±1e9, mehr als eine Zeichnung fassen kann</translation>
    </message>
    <message>
        <source>Error loading SVG file</source>
        <translation>Fehler beim Laden der SVG-Datei</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>Fehler:</translation>
    </message>
    <message numerus="yes">
        <source>... and %n more</source>
        <translation>
            <numerusform>... und %n weitere</numerusform>
            <numerusform>... und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>Loading SVG file</source>
        <translation>SVG-Datei laden</translation>
    </message>
    <message>
        <source>These shapes were left out:</source>
        <translation>Diese Formen wurden ausgelassen:</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>die Datei existiert nicht</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>keine Berechtigung</translation>
    </message>
    <message>
        <source>cannot open file %1: %2</source>
        <translation>Datei %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>no file name was given</source>
        <translation>es wurde kein Dateiname angegeben</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>es ist ein Ordner</translation>
    </message>
    <message>
        <source>it is not a regular file (a pipe, device or socket)</source>
        <translation>es ist keine gewöhnliche Datei (sondern eine Pipe, ein Gerät oder ein Socket)</translation>
    </message>
    <message>
        <source>it became shorter while it was read</source>
        <translation>sie wurde beim Lesen kürzer</translation>
    </message>
    <message>
        <source>These elements were not loaded (the import reads lines, polylines, polygons and paths only):</source>
        <translation>Diese Elemente wurden nicht geladen (der Import liest nur Linien, Polylinien, Polygone und Pfade):</translation>
    </message>
    <message>
        <source>elements are nested deeper than %1 levels</source>
        <translation>Elemente sind tiefer als %1 Ebenen verschachtelt</translation>
    </message>
    <message>
        <source>file too large: %1 MB, the limit is %2 MB</source>
        <translation>Datei zu groß: %1 MB, die Grenze liegt bei %2 MB</translation>
    </message>
    <message>
        <source>XML error at line %1, column %2: %3</source>
        <translation>XML-Fehler in Zeile %1, Spalte %2: %3</translation>
    </message>
    <message>
        <source>the file holds no SVG drawing: its root element is &lt;%1&gt;</source>
        <translation>die Datei enthält keine SVG-Zeichnung: ihr Wurzelelement ist &lt;%1&gt;</translation>
    </message>
    <message>
        <source>its elements are not in the SVG namespace: the root element &lt;%1&gt; needs xmlns=&quot;%2&quot;</source>
        <translation>ihre Elemente liegen nicht im SVG-Namensraum: das Wurzelelement &lt;%1&gt; braucht xmlns=&quot;%2&quot;</translation>
    </message>
    <message>
        <source>line %1: its entities expand the file beyond %2 characters, the limit for this file</source>
        <translation>Zeile %1: ihre Entitäten erweitern die Datei über %2 Zeichen hinaus, die Grenze für diese Datei</translation>
    </message>
    <message>
        <source>line %1: an element has more than %2 attributes, the limit</source>
        <translation>Zeile %1: ein Element hat mehr als %2 Attribute, die Grenze</translation>
    </message>
    <message>
        <source>line %1: more than %2 namespace declarations are in force, the limit</source>
        <translation>Zeile %1: mehr als %2 Namensraum-Deklarationen gelten zugleich, die Grenze</translation>
    </message>
    <message>
        <source>line %1: its DOCTYPE declares more than %2 attributes, the limit</source>
        <translation>Zeile %1: ihre DOCTYPE-Angabe deklariert mehr als %2 Attribute, die Grenze</translation>
    </message>
    <message>
        <source>the file is not written in the encoding it declares (%1)</source>
        <translation>die Datei ist nicht in der Kodierung geschrieben, die sie angibt (%1)</translation>
    </message>
    <message>
        <source>the file holds no SVG drawing</source>
        <translation>die Datei enthält keine SVG-Zeichnung</translation>
    </message>
    <message>
        <source>an element</source>
        <translation>ein Element</translation>
    </message>
    <message>
        <source>its coordinates are not finite after its transforms</source>
        <translation>seine Koordinaten sind nach seinen Transformationen nicht endlich</translation>
    </message>
    <message>
        <source>Non-local references aren&apos;t supported</source>
        <translation>Verweise auf andere Dokumente werden nicht unterstützt</translation>
    </message>
    <message>
        <source>%1 at line %2</source>
        <translation>%1 in Zeile %2</translation>
    </message>
    <message>
        <source>This size cannot be used, so the drawing is not scaled by it:</source>
        <translation>Diese Größe ist nicht verwendbar, die Zeichnung wird daher nicht danach skaliert:</translation>
    </message>
    <message>
        <source>the required attribute &quot;%1&quot; is missing</source>
        <translation>das erforderliche Attribut „%1“ fehlt</translation>
    </message>
    <message>
        <source>the attribute &quot;%1&quot; is negative</source>
        <translation>das Attribut „%1“ ist negativ</translation>
    </message>
    <message>
        <source>the value of &quot;%1&quot; cannot be read: &quot;%2&quot;</source>
        <translation>der Wert von „%1“ ist nicht lesbar: „%2“</translation>
    </message>
    <message>
        <source>the file ends too early</source>
        <translation>die Datei endet zu früh</translation>
    </message>
    <message>
        <source>expected &lt;</source>
        <translation>&lt; erwartet</translation>
    </message>
    <message>
        <source>expected &gt;</source>
        <translation>&gt; erwartet</translation>
    </message>
    <message>
        <source>expected =</source>
        <translation>= erwartet</translation>
    </message>
    <message>
        <source>expected ;</source>
        <translation>; erwartet</translation>
    </message>
    <message>
        <source>expected ?&gt;</source>
        <translation>?&gt; erwartet</translation>
    </message>
    <message>
        <source>expected &apos; or &quot;</source>
        <translation>&apos; oder &quot; erwartet</translation>
    </message>
    <message>
        <source>a processing instruction without a name</source>
        <translation>eine Verarbeitungsanweisung ohne Namen</translation>
    </message>
    <message>
        <source>expected an attribute name</source>
        <translation>Attributname erwartet</translation>
    </message>
    <message>
        <source>expected an element name</source>
        <translation>Elementname erwartet</translation>
    </message>
    <message>
        <source>an attribute name ends after its prefix</source>
        <translation>ein Attributname endet nach seinem Präfix</translation>
    </message>
    <message>
        <source>an element name ends after its prefix</source>
        <translation>ein Elementname endet nach seinem Präfix</translation>
    </message>
    <message>
        <source>the closing tag does not match the element</source>
        <translation>das schließende Tag passt nicht zum Element</translation>
    </message>
    <message>
        <source>invalid numeric character reference</source>
        <translation>ungültiger numerischer Zeichenverweis</translation>
    </message>
    <message>
        <source>an element name with two colons</source>
        <translation>ein Elementname mit zwei Doppelpunkten</translation>
    </message>
    <message>
        <source>a prefix without a namespace declaration</source>
        <translation>ein Präfix ohne Namensraum-Deklaration</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>kein Speicher mehr frei</translation>
    </message>
    <message>
        <source>The step &quot;%1&quot;</source>
        <translation>Der Schritt „%1“</translation>
    </message>
    <message>
        <source>%1 failed: %2</source>
        <translation>%1 ist fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>The black-and-white step</source>
        <translation>Der Schwarz-Weiß-Schritt</translation>
    </message>
    <message>
        <source>The blur step</source>
        <translation>Der Unschärfe-Schritt</translation>
    </message>
    <message>
        <source>The colour exchange step</source>
        <translation>Der Farbaustausch-Schritt</translation>
    </message>
    <message>
        <source>The colour inversion step</source>
        <translation>Der Invertierungs-Schritt</translation>
    </message>
    <message>
        <source>The edge step</source>
        <translation>Der Kanten-Schritt</translation>
    </message>
    <message>
        <source>The mask step</source>
        <translation>Der Masken-Schritt</translation>
    </message>
    <message>
        <source>The camera undistortion step</source>
        <translation>Der Entzerrungs-Schritt</translation>
    </message>
    <message>
        <source>The contour step</source>
        <translation>Der Kontur-Schritt</translation>
    </message>
</context>
<context>
    <name>QMessageBox</name>
    <message>
        <source>Camera Calibration File</source>
        <translation>Kamerakalibrierungsdatei</translation>
    </message>
    <message>
        <source>Image size or orientation incorrect!
</source>
        <translation>Bildgröße oder Ausrichtung falsch!
</translation>
    </message>
    <message>
        <source>The image calibration will not be correct!</source>
        <translation>Die Kalibrierung des Bildes wird nicht korrekt sein!</translation>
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
    <name>SvgWriter</name>
    <message>
        <source>there is no drawing to render</source>
        <translation>es gibt keine Zeichnung zum Ausgeben</translation>
    </message>
    <message>
        <source>the SVG output could not be started</source>
        <translation>die SVG-Ausgabe konnte nicht gestartet werden</translation>
    </message>
</context>
<context>
    <name>ViewAboutVX</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>BRELTAQ Software Engineering
All rights reserved.</source>
        <translation>BRELTAQ Software Engineering
Alle Rechte vorbehalten.</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;https://www.breltaq.example/velorix&quot;&gt;www.breltaq.example&lt;/a&gt;&lt;br/&gt;&lt;a href=&quot;mailto:support@breltaq.example&quot;&gt;support@breltaq.example&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;https://www.breltaq.example/velorix&quot;&gt;www.breltaq.example&lt;/a&gt;&lt;br/&gt;&lt;a href=&quot;mailto:support@breltaq.example&quot;&gt;support@breltaq.example&lt;/a&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;THIS SOFTWARE IS PROVIDED BY THE OWNER AND CONTRIBUTORS &amp;quot;AS IS&amp;quot; AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE OWNER OR CONTRIBUTORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES OF ANY KIND ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.&lt;/p&gt;&lt;p&gt;This product uses libraries of others, among them &lt;a href=&quot;https://www.qt.io&quot;&gt;Qt&lt;/a&gt; and &lt;a href=&quot;https://opencv.org&quot;&gt;OpenCV&lt;/a&gt;. Our thanks go to their makers.&lt;/p&gt;</source>
        <translation>&lt;p&gt;DIESE SOFTWARE WIRD VOM EIGENTÜMER UND DEN MITWIRKENDEN &amp;quot;WIE BESEHEN&amp;quot; BEREITGESTELLT; JEGLICHE AUSDRÜCKLICHE ODER STILLSCHWEIGENDE GEWÄHRLEISTUNG, EINSCHLIESSLICH, ABER NICHT BESCHRÄNKT AUF DIE STILLSCHWEIGENDE GEWÄHRLEISTUNG DER MARKTGÄNGIGKEIT UND DER EIGNUNG FÜR EINEN BESTIMMTEN ZWECK, WIRD AUSGESCHLOSSEN. IN KEINEM FALL HAFTEN DER EIGENTÜMER ODER DIE MITWIRKENDEN FÜR DIREKTE, INDIREKTE, ZUFÄLLIGE, BESONDERE, EXEMPLARISCHE SCHÄDEN ODER FOLGESCHÄDEN JEGLICHER ART, DIE AUF WELCHE WEISE AUCH IMMER AUS DER NUTZUNG DIESER SOFTWARE ENTSTEHEN, SELBST WENN AUF DIE MÖGLICHKEIT SOLCHER SCHÄDEN HINGEWIESEN WURDE.&lt;/p&gt;&lt;p&gt;Dieses Produkt verwendet Bibliotheken anderer, darunter &lt;a href=&quot;https://www.qt.io&quot;&gt;Qt&lt;/a&gt; und &lt;a href=&quot;https://opencv.org&quot;&gt;OpenCV&lt;/a&gt;. Unser Dank gilt ihren Entwicklern.&lt;/p&gt;</translation>
    </message>
    <message>
        <source> About Qt</source>
        <translation> Über Qt</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Release date</source>
        <translation>Veröffentlichungsdatum</translation>
    </message>
</context>
<context>
    <name>ViewAreaScanPortal</name>
    <message>
        <source>Control</source>
        <translation>Steuerung</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>USB Port:</source>
        <translation>USB-Anschluss:</translation>
    </message>
    <message>
        <source>Connected:</source>
        <translation>Verbunden:</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Input File</source>
        <translation>Eingabedatei</translation>
    </message>
    <message>
        <source> Browse...</source>
        <translation> Durchsuchen...</translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>Full Path:</source>
        <translation>Vollständiger Pfad:</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Einrichtung</translation>
    </message>
    <message>
        <source>Feed Rate:</source>
        <translation>Vorschub:</translation>
    </message>
    <message>
        <source>mm/min</source>
        <translation>mm/min</translation>
    </message>
    <message>
        <source>Move to absolute position</source>
        <translation>Zu absoluter Position fahren</translation>
    </message>
    <message>
        <source>X:</source>
        <translation>X:</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Y:</source>
        <translation>Y:</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Fahren</translation>
    </message>
    <message>
        <source>Move relative to current position</source>
        <translation>Relativ zur aktuellen Position fahren</translation>
    </message>
    <message>
        <source>Distance:</source>
        <translation>Abstand:</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Reset to given position</source>
        <translation>Auf angegebene Position setzen</translation>
    </message>
    <message>
        <source>Machine State</source>
        <translation>Maschinenzustand</translation>
    </message>
    <message>
        <source>Work Positions [mm]:</source>
        <translation>Arbeitspositionen [mm]:</translation>
    </message>
    <message>
        <source>Machine Positions [mm]:</source>
        <translation>Maschinenpositionen [mm]:</translation>
    </message>
    <message>
        <source>Feed Rate [mm/min]:</source>
        <translation>Vorschub [mm/min]:</translation>
    </message>
    <message>
        <source>&amp;Actions</source>
        <translation>&amp;Aktionen</translation>
    </message>
    <message>
        <source>Actions Tool Bar</source>
        <translation>Werkzeugleiste Aktionen</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Run or Resume</source>
        <translation>Starten oder Fortsetzen</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Referenzfahrt</translation>
    </message>
    <message>
        <source>Soft Reset</source>
        <translation>Soft-Reset</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Reset Zero</source>
        <translation>Nullpunkt hier</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Entsperren</translation>
    </message>
    <message>
        <source>Flush</source>
        <translation>Puffer leeren</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Läuft</translation>
    </message>
    <message>
        <source>Queue</source>
        <translation>Warteschlange</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Prüfen</translation>
    </message>
    <message>
        <source>Door</source>
        <translation>Tür</translation>
    </message>
    <message>
        <source>Jog</source>
        <translation>Tippbetrieb</translation>
    </message>
    <message>
        <source>Controller - DUV-UZ</source>
        <translation>Steuerung - DUV-UZ</translation>
    </message>
    <message>
        <source>Controler Area Scan Portal</source>
        <translation>Steuerung Flächenscan-Portal</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbinde...</translation>
    </message>
    <message>
        <source>Status: Connecting...</source>
        <translation>Status: Verbinde...</translation>
    </message>
</context>
<context>
    <name>ViewArucoMarkerIS</name>
    <message>
        <source>Image Stitching with Position Markers</source>
        <translation>Bildzusammenfügung mit Positionsmarkern</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Controller DUV-UZ</source>
        <translation>&amp;Steuerung DUV-UZ</translation>
    </message>
    <message>
        <source>&amp;How-to</source>
        <translation>&amp;Anleitung</translation>
    </message>
    <message>
        <source>Edit Tool Bar</source>
        <translation>Werkzeugleiste Bearbeiten</translation>
    </message>
    <message>
        <source>View Tool Bar</source>
        <translation>Werkzeugleiste Ansicht</translation>
    </message>
    <message>
        <source>Scale Factor Tool Bar</source>
        <translation>Werkzeugleiste Skalierungsfaktor</translation>
    </message>
    <message>
        <source>Controller DUV-UZ Tool Bar </source>
        <translation>Werkzeugleiste Steuerung DUV-UZ </translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Input Selection</source>
        <translation>Eingabeauswahl</translation>
    </message>
    <message>
        <source>Show camera view while generating</source>
        <translation>Kameraansicht während der Erzeugung zeigen</translation>
    </message>
    <message>
        <source>Camera Input</source>
        <translation>Kameraeingabe</translation>
    </message>
    <message>
        <source>Select a camera</source>
        <translation>Kamera auswählen</translation>
    </message>
    <message>
        <source> Detect Cameras</source>
        <translation> Kameras erkennen</translation>
    </message>
    <message>
        <source>Get a list of all detected cameras</source>
        <translation>Liste aller erkannten Kameras abrufen</translation>
    </message>
    <message>
        <source>Video Resolution</source>
        <translation>Videoauflösung</translation>
    </message>
    <message>
        <source>Select a video resolution</source>
        <translation>Videoauflösung auswählen</translation>
    </message>
    <message>
        <source>Exposure (us)</source>
        <translation>Belichtung (µs)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Camera exposure only works with industrial cameras&lt;/p&gt;&lt;p&gt;Range Limit (28 - 1000000)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Die Belichtung lässt sich nur bei Industriekameras einstellen&lt;/p&gt;&lt;p&gt;Bereich (28 - 1000000)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>BalanceWhiteAuto</source>
        <translation>Automatischer Weißabgleich</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Continuous</source>
        <translation>Fortlaufend</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>Einmal</translation>
    </message>
    <message>
        <source>Camera Settings</source>
        <translation>Kameraeinstellungen</translation>
    </message>
    <message>
        <source>Video Input</source>
        <translation>Videoeingabe</translation>
    </message>
    <message>
        <source>Browse ...</source>
        <translation>Durchsuchen ...</translation>
    </message>
    <message>
        <source>Open Video</source>
        <translation>Video öffnen</translation>
    </message>
    <message>
        <source>Skip video images</source>
        <translation>Videobilder überspringen</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>File Type:</source>
        <translation>Dateityp:</translation>
    </message>
    <message>
        <source>Folder Path:</source>
        <translation>Ordnerpfad:</translation>
    </message>
    <message>
        <source>Full Path:</source>
        <translation>Vollständiger Pfad:</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Vorlage</translation>
    </message>
    <message>
        <source>Select a template</source>
        <translation>Vorlage auswählen</translation>
    </message>
    <message>
        <source>Reload Templates</source>
        <translation>Vorlagen neu laden</translation>
    </message>
    <message>
        <source>Download Template</source>
        <translation>Vorlage herunterladen</translation>
    </message>
    <message>
        <source>Download the selected template</source>
        <translation>Die ausgewählte Vorlage herunterladen</translation>
    </message>
    <message>
        <source>Set Template Default Settings</source>
        <translation>Standardeinstellungen der Vorlage setzen</translation>
    </message>
    <message>
        <source>Set template default settings</source>
        <translation>Standardeinstellungen der Vorlage setzen</translation>
    </message>
    <message>
        <source>Aspect Ratio Height / Width : </source>
        <translation>Seitenverhältnis Höhe / Breite : </translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Width of merged image</source>
        <translation>Breite des zusammengefügten Bildes</translation>
    </message>
    <message>
        <source>Height of merged image</source>
        <translation>Höhe des zusammengefügten Bildes</translation>
    </message>
    <message>
        <source>Algorithm Settings</source>
        <translation>Algorithmus-Einstellungen</translation>
    </message>
    <message>
        <source>Image section size in Px</source>
        <translation>Größe des Bildausschnitts in Px</translation>
    </message>
    <message>
        <source>Controller - DUV-UZ</source>
        <translation>Steuerung - DUV-UZ</translation>
    </message>
    <message>
        <source>Controller Area Scan Portal - Automatic Operation</source>
        <translation>Steuerung Flächenscan-Portal - Automatikbetrieb</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>USB Port:</source>
        <translation>USB-Anschluss:</translation>
    </message>
    <message>
        <source>Connected:</source>
        <translation>Verbunden:</translation>
    </message>
    <message>
        <source>Contour tracking for precise scanning</source>
        <translation>Konturverfolgung für genaues Scannen</translation>
    </message>
    <message>
        <source>No of contour tracking precise scans:</source>
        <translation>Anzahl genauer Scans mit Konturverfolgung:</translation>
    </message>
    <message>
        <source>Input File</source>
        <translation>Eingabedatei</translation>
    </message>
    <message>
        <source> Browser</source>
        <translation> Durchsuchen</translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>Feed Rate:</source>
        <translation>Vorschub:</translation>
    </message>
    <message>
        <source>mm/min</source>
        <translation>mm/min</translation>
    </message>
    <message>
        <source>Move to absolute position</source>
        <translation>Zu absoluter Position fahren</translation>
    </message>
    <message>
        <source>X:</source>
        <translation>X:</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Y:</source>
        <translation>Y:</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Fahren</translation>
    </message>
    <message>
        <source>Move relative to current position</source>
        <translation>Relativ zur aktuellen Position fahren</translation>
    </message>
    <message>
        <source>Distance:</source>
        <translation>Abstand:</translation>
    </message>
    <message>
        <source>Set Origin</source>
        <translation>Ursprung setzen</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Machine Status</source>
        <translation>Maschinenstatus</translation>
    </message>
    <message>
        <source>Working Position [mm]:</source>
        <translation>Arbeitsposition [mm]:</translation>
    </message>
    <message>
        <source>Machine Position [mm]:</source>
        <translation>Maschinenposition [mm]:</translation>
    </message>
    <message>
        <source>Feed Rate [mm/min]:</source>
        <translation>Vorschub [mm/min]:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Generate and Export</source>
        <translation>Erzeugen/Export</translation>
    </message>
    <message>
        <source>Heat Map</source>
        <translation>Wärmebild</translation>
    </message>
    <message>
        <source>Crossfade value</source>
        <translation>Überblendwert</translation>
    </message>
    <message>
        <source>Export Settings</source>
        <translation>Export-Einstellungen</translation>
    </message>
    <message>
        <source>Set unscanned areas to white</source>
        <translation>Nicht gescannte Bereiche weiß setzen</translation>
    </message>
    <message>
        <source>Remove position markers</source>
        <translation>Positionsmarker entfernen</translation>
    </message>
    <message>
        <source>Remove template details</source>
        <translation>Vorlagendetails entfernen</translation>
    </message>
    <message>
        <source>Heal the unscanned and removed area</source>
        <translation>Nicht gescannte und entfernte Bereiche ausbessern</translation>
    </message>
    <message>
        <source> Stop Generation</source>
        <translation> Erzeugung stoppen</translation>
    </message>
    <message>
        <source>Stop Generation</source>
        <translation>Erzeugung stoppen</translation>
    </message>
    <message>
        <source> Generate Image</source>
        <translation> Bild erzeugen</translation>
    </message>
    <message>
        <source>Generate Image</source>
        <translation>Bild erzeugen</translation>
    </message>
    <message>
        <source> Delete Image</source>
        <translation> Bild löschen</translation>
    </message>
    <message>
        <source>Delete Image</source>
        <translation>Bild löschen</translation>
    </message>
    <message>
        <source> Save Image</source>
        <translation> Bild speichern</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source>Generate GCode</source>
        <translation>G-Code erzeugen</translation>
    </message>
    <message>
        <source>&amp;Online Instruction</source>
        <translation>&amp;Online-Anleitung</translation>
    </message>
    <message>
        <source>Download Template PDF</source>
        <translation>Vorlage als PDF herunterladen</translation>
    </message>
    <message>
        <source>Detect Cameras</source>
        <translation>Kameras erkennen</translation>
    </message>
    <message>
        <source>Show Controller - DUV-UZ Window</source>
        <translation>Fenster Steuerung - DUV-UZ zeigen</translation>
    </message>
    <message>
        <source>Show Controller - Area Scan Portal - Automatic Operation Window</source>
        <translation>Fenster Steuerung - Flächenscan-Portal - Automatikbetrieb zeigen</translation>
    </message>
    <message>
        <source>Show Camera View Window</source>
        <translation>Kameraansicht zeigen</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Referenzfahrt</translation>
    </message>
    <message>
        <source>Run or Resume</source>
        <translation>Starten oder Fortsetzen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Soft Reset</source>
        <translation>Soft-Reset</translation>
    </message>
    <message>
        <source>Reset Zero</source>
        <translation>Nullpunkt hier</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Entsperren</translation>
    </message>
    <message>
        <source>Restore View Layout</source>
        <translation>Ansichtslayout wiederherstellen</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Läuft</translation>
    </message>
    <message>
        <source>Queue</source>
        <translation>Warteschlange</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Prüfen</translation>
    </message>
    <message>
        <source>Door</source>
        <translation>Tür</translation>
    </message>
    <message>
        <source>Jog</source>
        <translation>Tippbetrieb</translation>
    </message>
    <message>
        <source>Input Selection:</source>
        <translation>Eingabeauswahl:</translation>
    </message>
    <message>
        <source>Controler Area Scan Portal</source>
        <translation>Steuerung Flächenscan-Portal</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Start Generating</source>
        <translation>Erzeugung starten</translation>
    </message>
    <message>
        <source>There is an image in the application view. When you start the generation, the already existing image will be deleted.</source>
        <translation>In der Ansicht befindet sich ein Bild. Wenn Sie die Erzeugung starten, wird das vorhandene Bild gelöscht.</translation>
    </message>
    <message>
        <source>Do you want to continue?</source>
        <translation>Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the image?</source>
        <translation>Soll das Bild wirklich gelöscht werden?</translation>
    </message>
    <message>
        <source>Searching for cameras...</source>
        <translation>Suche nach Kameras...</translation>
    </message>
    <message>
        <source>Searching for cameras complete.</source>
        <translation>Suche nach Kameras abgeschlossen.</translation>
    </message>
    <message>
        <source>No live camera input selection option selected</source>
        <translation>Keine Live-Kamera als Eingabe ausgewählt</translation>
    </message>
    <message>
        <source>Please select a live camera option from the input selection drop down menu to continue!</source>
        <translation>Bitte wählen Sie im Auswahlmenü der Eingabe eine Live-Kamera aus, um fortzufahren!</translation>
    </message>
    <message>
        <source>No Video Camera Found</source>
        <translation>Keine Videokamera gefunden</translation>
    </message>
    <message>
        <source>Please click detect cameras and select a video camera from the camera input drop down menu to continue!</source>
        <translation>Bitte klicken Sie auf „Kameras erkennen“ und wählen Sie im Auswahlmenü der Kameraeingabe eine Videokamera aus, um fortzufahren!</translation>
    </message>
</context>
<context>
    <name>ViewCameraCalibration</name>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;How-to</source>
        <translation>&amp;Anleitung</translation>
    </message>
    <message>
        <source>Camera Calibration</source>
        <translation>Kamerakalibrierung</translation>
    </message>
    <message>
        <source>Calibration Pictures</source>
        <translation>Kalibrierbilder</translation>
    </message>
    <message>
        <source>Re-Projection</source>
        <translation>Rückprojektion</translation>
    </message>
    <message>
        <source>Picture Path</source>
        <translation>Bildpfad</translation>
    </message>
    <message>
        <source>Add images for calibration.</source>
        <translation>Bilder für die Kalibrierung hinzufügen.</translation>
    </message>
    <message>
        <source> Add</source>
        <translation> Hinzufügen</translation>
    </message>
    <message>
        <source>Delete the selected image.</source>
        <translation>Das ausgewählte Bild löschen.</translation>
    </message>
    <message>
        <source> Remove</source>
        <translation> Entfernen</translation>
    </message>
    <message>
        <source>Delete all images.</source>
        <translation>Alle Bilder löschen.</translation>
    </message>
    <message>
        <source> Remove All</source>
        <translation> Alle entfernen</translation>
    </message>
    <message>
        <source>Calibrates the camera based on the selected images and creates a calibration file for further use.</source>
        <translation>Kalibriert die Kamera anhand der ausgewählten Bilder und erstellt eine Kalibrierdatei zur weiteren Verwendung.</translation>
    </message>
    <message>
        <source> Create calibration file ...</source>
        <translation> Kalibrierdatei erstellen ...</translation>
    </message>
    <message>
        <source>How-to Toolbar</source>
        <translation>Anleitungs-Werkzeugleiste</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>View ToolBar</source>
        <translation>Ansicht-Werkzeugleiste</translation>
    </message>
    <message>
        <source>Online Instruction</source>
        <translation>Online-Anleitung</translation>
    </message>
    <message>
        <source>Online Instruction (Ctrl+I)</source>
        <translation>Online-Anleitung (Ctrl+I)</translation>
    </message>
    <message>
        <source>Ctrl+I</source>
        <translation>Ctrl+I</translation>
    </message>
    <message>
        <source>Chessboard as PDF</source>
        <translation>Schachbrett als PDF</translation>
    </message>
    <message>
        <source>Chessboard as PDF (Ctrl+P)</source>
        <translation>Schachbrett als PDF (Ctrl+P)</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Remove Selected Image</source>
        <translation>Ausgewähltes Bild entfernen</translation>
    </message>
    <message>
        <source>Remove Selected Image (Ctrl+R)</source>
        <translation>Ausgewähltes Bild entfernen (Ctrl+R)</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Remove All Images</source>
        <translation>Alle Bilder entfernen</translation>
    </message>
    <message>
        <source>Remove All Images (Ctrl+Shift+R)</source>
        <translation>Alle Bilder entfernen (Ctrl+Shift+R)</translation>
    </message>
    <message>
        <source>Ctrl+Shift+R</source>
        <translation>Ctrl+Shift+R</translation>
    </message>
    <message>
        <source> Create Calibration File</source>
        <translation> Kalibrierdatei erstellen</translation>
    </message>
    <message>
        <source>Create Calibration File (Ctrl+B)</source>
        <translation>Kalibrierdatei erstellen (Ctrl+B)</translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <translation>Ctrl+B</translation>
    </message>
    <message>
        <source>Add New Images</source>
        <translation>Neue Bilder hinzufügen</translation>
    </message>
    <message>
        <source>Add New Images (Ctrl+O)</source>
        <translation>Neue Bilder hinzufügen (Ctrl+O)</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>passed</source>
        <translation>bestanden</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>fehlgeschlagen</translation>
    </message>
    <message>
        <source>Please wait until the calibration has finished.</source>
        <translation>Bitte warten Sie, bis die Kalibrierung abgeschlossen ist.</translation>
    </message>
</context>
<context>
    <name>ViewGraphicsViewVX</name>
    <message>
        <source>Select with left mouse click</source>
        <translation>Mit linkem Mausklick auswählen</translation>
    </message>
    <message>
        <source>Select with rectangle field</source>
        <translation>Mit Rechteckfeld auswählen</translation>
    </message>
    <message>
        <source>Moving the view with the left mouse button</source>
        <translation>Ansicht mit der linken Maustaste verschieben</translation>
    </message>
    <message>
        <source>Zoom in/out with left mouse button</source>
        <translation>Mit der linken Maustaste vergrößern/verkleinern</translation>
    </message>
    <message>
        <source>Zoom to fit</source>
        <translation>Einpassen</translation>
    </message>
    <message>
        <source>Zoom to fit all elements in graphics view (CTRL+F)</source>
        <translation>Alle Elemente in die Grafikansicht einpassen (Strg+F)</translation>
    </message>
    <message>
        <source>Toggle cross hair</source>
        <translation>Fadenkreuz ein/aus</translation>
    </message>
    <message>
        <source>Toggle diagonal cross hair</source>
        <translation>Diagonales Fadenkreuz ein/aus</translation>
    </message>
    <message>
        <source>Toggle grid view</source>
        <translation>Raster ein/aus</translation>
    </message>
    <message>
        <source>Rotate view</source>
        <translation>Ansicht drehen</translation>
    </message>
</context>
<context>
    <name>ViewImagePreviewer</name>
    <message>
        <source>Camera View</source>
        <translation>Kameraansicht</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>Werkzeugleiste</translation>
    </message>
</context>
<context>
    <name>ViewImageStitching</name>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;How-to</source>
        <translation>&amp;Anleitung</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Image Stitching ToolBar</source>
        <translation>Werkzeugleiste Bildzusammenfügung</translation>
    </message>
    <message>
        <source>Settings ToolBar</source>
        <translation>Werkzeugleiste Einstellungen</translation>
    </message>
    <message>
        <source>View ToolBar</source>
        <translation>Werkzeugleiste Ansicht</translation>
    </message>
    <message>
        <source>Image Stitching with an Overview Image</source>
        <translation>Bildzusammenfügung mit einem Übersichtsbild</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Add New Images</source>
        <translation>Neue Bilder hinzufügen</translation>
    </message>
    <message>
        <source> Add</source>
        <translation> Hinzufügen</translation>
    </message>
    <message>
        <source>Remove Selected Image</source>
        <translation>Ausgewähltes Bild entfernen</translation>
    </message>
    <message>
        <source> Remove</source>
        <translation> Entfernen</translation>
    </message>
    <message>
        <source>Remove All Images</source>
        <translation>Alle Bilder entfernen</translation>
    </message>
    <message>
        <source> Remove All</source>
        <translation> Alle entfernen</translation>
    </message>
    <message>
        <source>Set to Top</source>
        <translation>Ganz nach oben</translation>
    </message>
    <message>
        <source>Set to Bottom</source>
        <translation>Ganz nach unten</translation>
    </message>
    <message>
        <source>Push Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Push Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Start Image Stitching</source>
        <translation>Bildzusammenfügung starten</translation>
    </message>
    <message>
        <source> Start Image Stitching</source>
        <translation> Bildzusammenfügung starten</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>RANSAC</source>
        <translation>RANSAC</translation>
    </message>
    <message>
        <source>Max. Feature Distance [px]: </source>
        <translation>Max. Merkmalsabstand [px]: </translation>
    </message>
    <message>
        <source>blend out the seams in images</source>
        <translation>Nähte in den Bildern ausblenden</translation>
    </message>
    <message>
        <source>Multi Band Blending</source>
        <translation>Mehrband-Überblendung</translation>
    </message>
    <message>
        <source>enable blending out seams in images</source>
        <translation>Ausblenden der Nähte einschalten</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>disable blending out seams in images</source>
        <translation>Ausblenden der Nähte ausschalten</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Save Details of Image Stitching Calculation</source>
        <translation>Details der Bildzusammenfügung speichern</translation>
    </message>
    <message>
        <source>Get a sharpened output image</source>
        <translation>Ein geschärftes Ausgabebild erhalten</translation>
    </message>
    <message>
        <source>High Pass Image</source>
        <translation>Hochpassbild</translation>
    </message>
    <message>
        <source>Get a smoothed output image</source>
        <translation>Ein geglättetes Ausgabebild erhalten</translation>
    </message>
    <message>
        <source>Low Pass Image</source>
        <translation>Tiefpassbild</translation>
    </message>
    <message>
        <source>Get Corresponding point matches in images</source>
        <translation>Übereinstimmende Punkte in den Bildern erhalten</translation>
    </message>
    <message>
        <source>Matches in Images</source>
        <translation>Übereinstimmungen in Bildern</translation>
    </message>
    <message>
        <source>Get image stitching details in a text file</source>
        <translation>Details der Bildzusammenfügung in einer Textdatei erhalten</translation>
    </message>
    <message>
        <source>Log File</source>
        <translation>Protokolldatei</translation>
    </message>
    <message>
        <source>Get image stitching options and parameter values in a configuration file</source>
        <translation>Optionen und Parameter der Bildzusammenfügung in einer Konfigurationsdatei erhalten</translation>
    </message>
    <message>
        <source>Settings File</source>
        <translation>Einstellungsdatei</translation>
    </message>
    <message>
        <source>Add New Images (Ctrl+O)</source>
        <translation>Neue Bilder hinzufügen (Ctrl+O)</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Remove Selected Image (Ctrl+R)</source>
        <translation>Ausgewähltes Bild entfernen (Ctrl+R)</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Remove All Images (Ctrl+Shift+R)</source>
        <translation>Alle Bilder entfernen (Ctrl+Shift+R)</translation>
    </message>
    <message>
        <source>Ctrl+Shift+R</source>
        <translation>Ctrl+Shift+R</translation>
    </message>
    <message>
        <source>Start Image Stitching (Ctrl+B)</source>
        <translation>Bildzusammenfügung starten (Ctrl+B)</translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <translation>Ctrl+B</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save Settings (Ctrl+S)</source>
        <translation>Einstellungen speichern (Ctrl+S)</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Load Settings (Ctrl+L)</source>
        <translation>Einstellungen laden (Ctrl+L)</translation>
    </message>
    <message>
        <source>Ctrl+L</source>
        <translation>Ctrl+L</translation>
    </message>
    <message>
        <source>Restore Default</source>
        <translation>Standard wiederherstellen</translation>
    </message>
    <message>
        <source>Restore Default Settings (Ctrl+D)</source>
        <translation>Standardeinstellungen wiederherstellen (Ctrl+D)</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>Online Instruction</source>
        <translation>Online-Anleitung</translation>
    </message>
    <message>
        <source>Online Instruction (Ctrl+I)</source>
        <translation>Online-Anleitung (Ctrl+I)</translation>
    </message>
    <message>
        <source>Ctrl+I</source>
        <translation>Ctrl+I</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Please wait until the image stitching has finished.</source>
        <translation>Bitte warten Sie, bis die Bildzusammenfügung beendet ist.</translation>
    </message>
    <message>
        <source>Choose Images for Image Stitching</source>
        <translation>Bilder für die Bildzusammenfügung wählen</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg)</source>
        <translation>Bilder (*.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>Please select the item you want to remove</source>
        <translation>Bitte wählen Sie den Eintrag, den Sie entfernen möchten</translation>
    </message>
    <message>
        <source>Please select the item you want to push up</source>
        <translation>Bitte wählen Sie den Eintrag, den Sie nach oben schieben möchten</translation>
    </message>
    <message>
        <source>Please select the item you want to push down</source>
        <translation>Bitte wählen Sie den Eintrag, den Sie nach unten schieben möchten</translation>
    </message>
    <message>
        <source>Please select the item you want to push top</source>
        <translation>Bitte wählen Sie den Eintrag, den Sie ganz nach oben schieben möchten</translation>
    </message>
    <message>
        <source>Please select the item you want to push bottom</source>
        <translation>Bitte wählen Sie den Eintrag, den Sie ganz nach unten schieben möchten</translation>
    </message>
    <message>
        <source>No Images</source>
        <translation>Keine Bilder</translation>
    </message>
    <message>
        <source>Please select some images!</source>
        <translation>Bitte wählen Sie einige Bilder aus!</translation>
    </message>
    <message>
        <source>Save Stitched Image</source>
        <translation>Zusammengefügtes Bild speichern</translation>
    </message>
    <message>
        <source>Images (*.jpg)</source>
        <translation>Bilder (*.jpg)</translation>
    </message>
    <message>
        <source>Fail</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Failed to stitch images processString Not Found!</source>
        <translation>Bildzusammenfügung fehlgeschlagen: processString nicht gefunden!</translation>
    </message>
    <message>
        <source>Successful</source>
        <translation>Erfolgreich</translation>
    </message>
    <message>
        <source>Image Stitching Successful</source>
        <translation>Bildzusammenfügung erfolgreich</translation>
    </message>
    <message>
        <source>Image Stitching Failed</source>
        <translation>Bildzusammenfügung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Stitched Image Written, Some Files Missing</source>
        <translation>Zusammengefügtes Bild geschrieben, einige Dateien fehlen</translation>
    </message>
    <message>
        <source>Save Settings File</source>
        <translation>Einstellungsdatei speichern</translation>
    </message>
    <message>
        <source>Files (*.ini)</source>
        <translation>Dateien (*.ini)</translation>
    </message>
    <message>
        <source>Load Settings File</source>
        <translation>Einstellungsdatei laden</translation>
    </message>
</context>
<context>
    <name>ViewImageVectorizer</name>
    <message>
        <source>MainWindow</source>
        <translation>Hauptfenster</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;How-To</source>
        <translation>A&amp;nleitung</translation>
    </message>
    <message>
        <source>Image Vectorizer</source>
        <translation>Bildvektorisierer</translation>
    </message>
    <message>
        <source>Input Image</source>
        <translation>Eingabebild</translation>
    </message>
    <message>
        <source> Browse Image</source>
        <translation> Bild durchsuchen</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Clustring</source>
        <translation>Clustering</translation>
    </message>
    <message>
        <source>Black and white, binary image</source>
        <translation>Schwarz-Weiß-, Binärbild</translation>
    </message>
    <message>
        <source>Black and White</source>
        <translation>Schwarz-Weiß</translation>
    </message>
    <message>
        <source>True color image</source>
        <translation>Echtfarbbild</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Shapes disjoint with others</source>
        <translation>Formen überlappen einander nicht</translation>
    </message>
    <message>
        <source>Cutout</source>
        <translation>Ausschnitt</translation>
    </message>
    <message>
        <source>Stack shapes on top of another</source>
        <translation>Formen übereinander stapeln</translation>
    </message>
    <message>
        <source>Stacked</source>
        <translation>Gestapelt</translation>
    </message>
    <message>
        <source>Discard patches smaller than X px in size</source>
        <translation>Flecken kleiner als X Pixel verwerfen</translation>
    </message>
    <message>
        <source>Filter Speckle:</source>
        <translation>Fleckenfilter:</translation>
    </message>
    <message>
        <source>Number of significant bits to use in a RGB channel</source>
        <translation>Anzahl der signifikanten Bits je RGB-Kanal</translation>
    </message>
    <message>
        <source>Color Precision:</source>
        <translation>Farbgenauigkeit:</translation>
    </message>
    <message>
        <source>Color difference between gradient layers</source>
        <translation>Farbunterschied zwischen Verlaufsebenen</translation>
    </message>
    <message>
        <source>Gradient Step:</source>
        <translation>Verlaufsstufe:</translation>
    </message>
    <message>
        <source>Curve Fitting</source>
        <translation>Kurvenanpassung</translation>
    </message>
    <message>
        <source>Exact cluster boundary</source>
        <translation>Exakte Clustergrenze</translation>
    </message>
    <message>
        <source>Pixel</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Simplify to polygon</source>
        <translation>Zu Polygon vereinfachen</translation>
    </message>
    <message>
        <source>Polygon</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <source>Smooth and curve-fit</source>
        <translation>Glätten und Kurven anpassen</translation>
    </message>
    <message>
        <source>Spline</source>
        <translation>Spline</translation>
    </message>
    <message>
        <source>Minimum momentary angle (in degrees) to be considered a corner (to be kept after smoothing)</source>
        <translation>Kleinster momentaner Winkel (in Grad), der als Ecke gilt (und nach dem Glätten erhalten bleibt)</translation>
    </message>
    <message>
        <source>Corner Threshold:</source>
        <translation>Eckenschwelle:</translation>
    </message>
    <message>
        <source>Perform iterative subdivide smooth until all segments are shorter than this length</source>
        <translation>Wiederholt unterteilen und glätten, bis alle Segmente kürzer als diese Länge sind</translation>
    </message>
    <message>
        <source>Segment Length:</source>
        <translation>Segmentlänge:</translation>
    </message>
    <message>
        <source>Minimum angle displacement (in degrees) to be considered a cutting point between curves</source>
        <translation>Kleinste Winkelabweichung (in Grad), die als Trennpunkt zwischen Kurven gilt</translation>
    </message>
    <message>
        <source>Splice Threshold:</source>
        <translation>Trennschwelle:</translation>
    </message>
    <message>
        <source> Generate SVG</source>
        <translation> SVG erzeugen</translation>
    </message>
    <message>
        <source>Save SVG From QT</source>
        <translation>SVG aus Qt speichern</translation>
    </message>
    <message>
        <source> Save SVG</source>
        <translation> SVG speichern</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Browse Image</source>
        <translation>Bild durchsuchen</translation>
    </message>
    <message>
        <source>Save SVG</source>
        <translation>SVG speichern</translation>
    </message>
    <message>
        <source>Start Generating SVG</source>
        <translation>SVG-Erzeugung starten</translation>
    </message>
    <message>
        <source>&amp;Online Instruction</source>
        <translation>&amp;Online-Anleitung</translation>
    </message>
    <message>
        <source>The tracer is running</source>
        <translation>Die Vektorisierung läuft</translation>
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
        <source>The settings could not be saved in &quot;%1&quot;: %2
The earlier settings are kept.</source>
        <translation>Die Einstellungen konnten nicht in &quot;%1&quot; gespeichert werden: %2
Die bisherigen Einstellungen bleiben erhalten.</translation>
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
    <name>ViewModuleWindow</name>
    <message>
        <source>Your browser will now take you to the website: </source>
        <translation>Ihr Browser öffnet nun die Webseite: </translation>
    </message>
    <message>
        <source>Please read all notes first and then follow the instructions!</source>
        <translation>Bitte lesen Sie zuerst alle Hinweise und folgen Sie dann den Anweisungen!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
</context>
<context>
    <name>ViewOffsetSettingsDialog</name>
    <message>
        <source>Offset</source>
        <translation>Versatz</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Einheit</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Stil</translation>
    </message>
    <message>
        <source>Sharp offset</source>
        <translation>Spitzer Versatz</translation>
    </message>
    <message>
        <source>Round offset</source>
        <translation>Runder Versatz</translation>
    </message>
    <message>
        <source>Chamfer offset</source>
        <translation>Gefaster Versatz</translation>
    </message>
    <message>
        <source>Geometry</source>
        <translation>Geometrie</translation>
    </message>
    <message>
        <source>Delete Base</source>
        <translation>Basis löschen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Create offset</source>
        <translation>Versatz erzeugen</translation>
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
        <translation>Zeichnung</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
</context>
<context>
    <name>ViewScaleFactorDialog</name>
    <message>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Set distance value</source>
        <translation>Abstandswert festlegen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>ViewScaleFactorSettingsDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Scale Factor</source>
        <translation>Maßstab</translation>
    </message>
    <message>
        <source>X : </source>
        <translation>X : </translation>
    </message>
    <message>
        <source>Y : </source>
        <translation>Y : </translation>
    </message>
    <message>
        <source>Keep Ratio</source>
        <translation>Seitenverhältnis beibehalten</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Enter Scale Factor</source>
        <translation>Maßstab eingeben</translation>
    </message>
</context>
<context>
    <name>ViewWhatsNewDialog</name>
    <message>
        <source>Whats New</source>
        <translation>Neuigkeiten</translation>
    </message>
    <message>
        <source>&lt;p&gt;We have new features and improvements for you, check our latest updates!&lt;/p&gt;&lt;p&gt;Whats New: &lt;a href=&quot;https://docs.breltaq.example/velorix/whats-new&quot;&gt;docs.breltaq.example/velorix/whats-new&lt;/a&gt;&lt;/p&gt;&lt;p&gt;Changelog: &lt;a href=&quot;https://docs.breltaq.example/velorix/changelog&quot;&gt;docs.breltaq.example/velorix/changelog&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;Wir haben neue Funktionen und Verbesserungen für Sie, sehen Sie sich unsere neuesten Aktualisierungen an!&lt;/p&gt;&lt;p&gt;Neuigkeiten: &lt;a href=&quot;https://docs.breltaq.example/velorix/whats-new&quot;&gt;docs.breltaq.example/velorix/whats-new&lt;/a&gt;&lt;/p&gt;&lt;p&gt;Änderungsprotokoll: &lt;a href=&quot;https://docs.breltaq.example/velorix/changelog&quot;&gt;docs.breltaq.example/velorix/changelog&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>BRELTAQ Software Engineering. All rights reserved.</source>
        <translation>BRELTAQ Software Engineering. Alle Rechte vorbehalten.</translation>
    </message>
    <message>
        <source>Do not show this message till the next update.</source>
        <translation>Diese Meldung bis zur nächsten Aktualisierung nicht mehr anzeigen.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Release date</source>
        <translation>Veröffentlichungsdatum</translation>
    </message>
</context>
<context>
    <name>VxGraphicsItemArc</name>
    <message>
        <source>Type: Arc</source>
        <translation>Typ: Bogen</translation>
    </message>
    <message>
        <source>Direction:</source>
        <translation>Richtung:</translation>
    </message>
    <message>
        <source>Clockwise</source>
        <translation>Im Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Anti-Clockwise</source>
        <translation>Gegen den Uhrzeigersinn</translation>
    </message>
</context>
<context>
    <name>VxGraphicsItemCircle</name>
    <message>
        <source>Type: Circle</source>
        <translation>Typ: Kreis</translation>
    </message>
</context>
<context>
    <name>VxGraphicsItemLine</name>
    <message>
        <source>Type: Line</source>
        <translation>Typ: Linie</translation>
    </message>
</context>
<context>
    <name>VxGraphicsItemPoint</name>
    <message>
        <source>Type: Point</source>
        <translation>Typ: Punkt</translation>
    </message>
    <message>
        <source>Referenced Elements: </source>
        <translation>Referenzierte Elemente: </translation>
    </message>
</context>
<context>
    <name>VxGraphicsItemPolygonLine</name>
    <message>
        <source>Type: Polygon</source>
        <translation>Typ: Polygon</translation>
    </message>
    <message>
        <source>Element open: </source>
        <translation>Element offen: </translation>
    </message>
    <message>
        <source>True</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Nein</translation>
    </message>
</context>
<context>
    <name>VxGraphicsItemSplineLine</name>
    <message>
        <source>Type: Spline</source>
        <translation>Typ: Spline</translation>
    </message>
    <message>
        <source>Element open: </source>
        <translation>Element offen: </translation>
    </message>
    <message>
        <source>True</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>False</source>
        <translation>Nein</translation>
    </message>
</context>
<context>
    <name>daoBack4App</name>
    <message>
        <source>You are successfully logged in!</source>
        <translation>Sie sind erfolgreich angemeldet!</translation>
    </message>
    <message>
        <source>User email is not verified!
Would you like to send the verification link again?</source>
        <translation>Die E-Mail-Adresse des Benutzers ist nicht bestätigt!
Möchten Sie den Bestätigungslink erneut senden?</translation>
    </message>
    <message>
        <source>Your password is incorrect.</source>
        <translation>Ihr Passwort ist falsch.</translation>
    </message>
    <message>
        <source>User email not registered, please sign up the email before login.</source>
        <translation>Die E-Mail-Adresse des Benutzers ist nicht registriert. Bitte registrieren Sie die E-Mail-Adresse vor der Anmeldung.</translation>
    </message>
    <message>
        <source>Please login with a user account!</source>
        <translation>Bitte melden Sie sich mit einem Benutzerkonto an!</translation>
    </message>
    <message>
        <source>You are successfully logged out!</source>
        <translation>Sie sind erfolgreich abgemeldet!</translation>
    </message>
    <message>
        <source>its board or marker size is not a positive number</source>
        <translation>seine Platten- oder Markergröße ist keine positive Zahl</translation>
    </message>
    <message>
        <source>its marker size is too large</source>
        <translation>seine Markergröße ist zu groß</translation>
    </message>
    <message>
        <source>its scale factor or unit is not usable</source>
        <translation>sein Maßstab oder seine Einheit ist nicht verwendbar</translation>
    </message>
    <message>
        <source>a marker position is not a pair of numbers</source>
        <translation>eine Markerposition ist kein Zahlenpaar</translation>
    </message>
    <message>
        <source>a marker lies outside the board</source>
        <translation>ein Marker liegt außerhalb der Platte</translation>
    </message>
    <message>
        <source>Template &quot;%1&quot; was left out: %2</source>
        <translation>Vorlage „%1“ wurde ausgelassen: %2</translation>
    </message>
    <message>
        <source>it holds no marker</source>
        <translation>sie enthält keinen Marker</translation>
    </message>
    <message>
        <source>its output size is not between 1 and %1</source>
        <translation>seine Ausgabegröße liegt nicht zwischen 1 und %1</translation>
    </message>
    <message>
        <source>marker id %1 is not a whole number from 0 to %2</source>
        <translation>die Marker-ID %1 ist keine ganze Zahl von 0 bis %2</translation>
    </message>
    <message>
        <source>marker id %1 is given more than once</source>
        <translation>die Marker-ID %1 kommt mehrfach vor</translation>
    </message>
    <message>
        <source>a value is missing or of another kind</source>
        <translation>ein Wert fehlt oder hat einen anderen Typ</translation>
    </message>
    <message>
        <source>Template number %1 was left out: %2</source>
        <translation>Vorlage Nr. %1 wurde ausgelassen: %2</translation>
    </message>
    <message>
        <source>No cloud backend is configured.</source>
        <translation>Es ist kein Cloud-Backend eingerichtet.</translation>
    </message>
    <message>
        <source>The configured cloud backend address was refused: it names no server.</source>
        <translation>Die eingestellte Cloud-Backend-Adresse wurde abgelehnt: Sie nennt keinen Server.</translation>
    </message>
    <message>
        <source>The configured cloud backend address %1 was refused: only https:// addresses are allowed (http:// only to this computer), because the password and the session travel over it.</source>
        <translation>Die eingestellte Cloud-Backend-Adresse %1 wurde abgelehnt: Nur https://-Adressen sind erlaubt (http:// nur zu diesem Computer), weil das Passwort und die Sitzung darüber übertragen werden.</translation>
    </message>
    <message>
        <source>The configured cloud backend address was refused: it is not a valid web address.</source>
        <translation>Die eingestellte Cloud-Backend-Adresse wurde abgelehnt: Sie ist keine gültige Webadresse.</translation>
    </message>
    <message>
        <source>its markers would be smaller than a pixel in the output image</source>
        <translation>seine Marker wären im Ausgabebild kleiner als ein Pixel</translation>
    </message>
    <message>
        <source>scale factor unit %1 is not a whole number from 0 to %2</source>
        <translation>die Maßstabseinheit %1 ist keine ganze Zahl von 0 bis %2</translation>
    </message>
</context>
<context>
    <name>vx::FailureText</name>
    <message>
        <source>there is not enough memory.</source>
        <translation>der Speicher reicht nicht aus.</translation>
    </message>
    <message>
        <source>an unexpected error occurred.</source>
        <translation>ein unerwarteter Fehler ist aufgetreten.</translation>
    </message>
</context>
<context>
    <name>vx::PictureHeader</name>
    <message>
        <source>The picture is %1 x %2 pixels (%3 megapixels); pictures above %4 megapixels are not opened.</source>
        <translation>Das Bild hat %1 x %2 Pixel (%3 Megapixel); Bilder über %4 Megapixel werden nicht geöffnet.</translation>
    </message>
</context>
<context>
    <name>vx::PictureReader</name>
    <message>
        <source>The file does not exist.</source>
        <translation>Die Datei existiert nicht.</translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation>Es ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>Die Datei kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>Die Datei ist leer.</translation>
    </message>
    <message>
        <source>The picture is damaged: %1</source>
        <translation>Das Bild ist beschädigt: %1</translation>
    </message>
    <message>
        <source>It is not a picture the program can read, or it is damaged.</source>
        <translation>Es ist kein Bild, das das Programm lesen kann, oder es ist beschädigt.</translation>
    </message>
    <message>
        <source>The picture could not be decoded: %1</source>
        <translation>Das Bild konnte nicht dekodiert werden: %1</translation>
    </message>
    <message>
        <source>There is not enough memory to decode the picture.</source>
        <translation>Es ist nicht genug Arbeitsspeicher frei, um das Bild zu dekodieren.</translation>
    </message>
    <message>
        <source>The file is %1 MB; with the picture limit of %2 megapixels, picture files above %3 MB are not opened.</source>
        <translation>Die Datei ist %1 MB groß; bei der Bildgrenze von %2 Megapixeln werden Bilddateien über %3 MB nicht geöffnet.</translation>
    </message>
</context>
<context>
    <name>vx::ProgramSettings</name>
    <message>
        <source>it was not read, so it is not replaced</source>
        <translation>sie wurde nicht gelesen und wird daher nicht ersetzt</translation>
    </message>
    <message>
        <source>its lock file cannot be made</source>
        <translation>die Sperrdatei kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>its lock file cannot be made: %1</source>
        <translation>die Sperrdatei kann nicht angelegt werden: %1</translation>
    </message>
    <message>
        <source>it cannot be replaced</source>
        <translation>sie kann nicht ersetzt werden</translation>
    </message>
    <message>
        <source>it is too large for a settings file</source>
        <translation>sie ist zu groß für eine Einstellungsdatei</translation>
    </message>
    <message>
        <source>its keys are too long for its size</source>
        <translation>ihre Schlüssel sind für ihre Größe zu lang</translation>
    </message>
</context>
<context>
    <name>vx::SaveTarget</name>
    <message>
        <source>&quot;%1&quot; exists and is not a regular file; it is not overwritten.</source>
        <translation>„%1“ existiert und ist keine reguläre Datei; sie wird nicht überschrieben.</translation>
    </message>
    <message>
        <source>There is no picture to write.</source>
        <translation>Es gibt kein Bild zum Schreiben.</translation>
    </message>
    <message>
        <source>The file type &quot;%1&quot; is not known.</source>
        <translation>Der Dateityp „%1“ ist nicht bekannt.</translation>
    </message>
    <message>
        <source>The picture could not be encoded as &quot;%1&quot;.</source>
        <translation>Das Bild konnte nicht als „%1“ kodiert werden.</translation>
    </message>
    <message>
        <source>The picture could not be encoded as &quot;%1&quot;: %2</source>
        <translation>Das Bild konnte nicht als „%1“ kodiert werden: %2</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; could not be written: %2</source>
        <translation>Die Datei „%1“ konnte nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>UserInputGate</name>
    <message>
        <source>Not taken: the gantry is still waiting for Grbl&apos;s answer. Stop, Hold, Run or Resume and Disconnect are taken at once.</source>
        <translation>Nicht angenommen: Das Portal wartet noch auf die Antwort von Grbl. „Stopp“, „Angehalten“, „Starten oder Fortsetzen“ und „Trennen“ werden sofort angenommen.</translation>
    </message>
</context>
</TS>
