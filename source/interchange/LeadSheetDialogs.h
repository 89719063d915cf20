#pragma once

#include "interchange/FileDialogs.h"

/** The dialogs of the lead-sheet menu, each for one format: they start in
    the user's documents folder, the exports on a file named for the format. */

/** A save dialog for a MusicXML lead sheet, on "cuetrail.musicxml". */
CuetrailDialogSettings leadSheetExportDialogSettings();

/** A save dialog for a ChordPro chord chart, on "cuetrail.cho". */
CuetrailDialogSettings chordChartExportDialogSettings();

/** An open dialog for a MusicXML lead sheet, plain or compressed. */
CuetrailDialogSettings leadSheetImportDialogSettings();
