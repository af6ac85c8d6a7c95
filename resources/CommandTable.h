// The menu "COMMANDS": every command with its text, popup, state at start and keys.
#pragma once

#include <vector>

struct TCommandDef {
  int Id;
  const char* Text;       // menu text; "&" marks the mnemonic, "\t" separates the key name
  const char* Popup;      // popup of the menu bar; nullptr for a top-level item
  const char* SubPopup;   // nested popup inside Popup, or nullptr
  bool Enabled;           // state before any data exists
  bool Checked;
  const char* Keys[2];    // accelerators (QKeySequence portable text), nullptr when none
};

// In menu order. Popups appear in the order of their first item; "&Окна"
// is popup 5 and also lists the open windows.
const std::vector<TCommandDef>& CommandTable();

// Command numbers.
enum TCommandId : int {
  CM_NEWDATA = 6001,
  CM_FILEOPEN = 24330,
  CM_FILESAVE = 24333,
  CM_CHANGEBASE = 6823,
  CM_FILEPRINT = 384,
  CM_EXIT = 206,
  CM_ABOUT = 998,
  CM_SMODULUS = 4200,
  CM_SPHASE = 4201,
  CM_SREAL = 4203,
  CM_SIMAGINARY = 4204,
  CM_SMITH = 4301,
  CM_ZMODULUS = 4100,
  CM_ZPHASE = 4101,
  CM_ZREAL = 4103,
  CM_ZIMAGINARY = 4104,
  CM_YMODULUS = 4105,
  CM_YPHASE = 4106,
  CM_YREAL = 4107,
  CM_YIMAGINARY = 4108,
  CM_SVIEW = 5001,
  CM_ZVIEW = 5002,
  CM_YVIEW = 5003,
  CM_LABEL = 3060,
  CM_LEVEL = 3061,
  CM_SCALE = 3010,
  CM_NAMES = 3042,
  CM_LINES = 3011,
  CM_PLOTS = 3062,
  CM_BACKCOLOR = 3040,
  CM_AXISCOLOR = 3041,
  CM_CASCADE = 24337,
  CM_TILE = 24336,
  CM_STANDARD = 405,
  CM_REFRESH = 6300,
  CM_CLOSEALL = 24338,
  CM_CHILDCOUNT = 201,
  CM_UNDO = 6901,
  CM_REDO = 6902,
  CM_SAVEPICTURE = 7101,
  CM_EXPORTCSV = 7102,
  CM_COPY = 7103,
  CM_COMPARE = 7104,
  CM_UNCOMPARE = 7105,
  // Smith chart options in "&Установки", for the active chart.
  CM_GRIDY = 3400,
  CM_CAPTIONS = 3401,
  CM_POLAR = 3402,
  CM_VSWRCIRCLE = 3403,
  CM_WHOLECHART = 3404,
  CM_AUTOSCALE = 3070,        // value axis of the active plot fitted to its curves
  CM_AUTOSCALEOPEN = 3071,    // setting: every plot opened is auto-scaled
  CM_SMOOTH = 3500,           // setting: curves antialiased from exact positions ("Сглаживание")
  CM_SDECIBEL = 4220,         // |S| in dB
  CM_SVSWR = 4221,            // standing-wave ratio of the reflection elements
  CM_SUNWRAPPED = 4222,       // arg S without the ±180° jumps
  CM_GROUPDELAY = 4223,       // group delay, ns
  // Further markers of the active plot window.
  CM_ADDMARKER = 3080,        // a new marker, made active
  CM_REMOVEMARKER = 3081,     // the active marker (the last added while marker 1 is active)
  CM_MARKERAT = 3082,         // the active marker to a typed frequency
  CM_DELTA = 3083,            // the active marker reads relative to marker 1, or no longer
  CM_PEAKMAX = 3084,          // the active marker to the maximum inside the frequency window
  CM_PEAKMIN = 3085,          // … to the minimum
  CM_NEXTMAX = 3086,          // … to the next lower peak
  CM_NEXTMIN = 3087,          // … to the next higher valley
  CM_NEXTMARKER = 3088,       // the next marker becomes active
  CM_MARKERTABLE = 3089,      // the window listing the markers of the active plot
  // Units of the frequencies shown (plots, readouts, marker table, scale dialog).
  CM_FUNIT_MHZ = 3520,        // MHz
  CM_FUNIT_GHZ = 3521,        // GHz
  CM_FUNIT_AUTO = 3522,       // GHz from 10 GHz up
  // The time domain.
  CM_TIMEDOMAIN = 4800,       // a plot of one element's response against time or distance
  CM_TIMESETTINGS = 4801,     // the settings of the active (or first) time-domain plot
  CM_APPLYGATE = 4802,        // that plot's gated data become the current data set
  // Network arithmetic on the current two-port, in "&Данные".
  CM_NETCASCADE = 4700,       // the data followed by a two-port read from a file
  CM_NETDEEMBEDIN = 4701,     // a fixture read from a file taken off port 1
  CM_NETDEEMBEDOUT = 4702,    // … off port 2
  CM_NETFLIP = 4703,          // ports swapped
  CM_NETRESAMPLE = 4704,      // onto another file's frequencies or a typed linear grid
  CM_AVIEW = 4710,            // the table shows the chain (ABCD) matrix
  // Amplifier two-ports: stability and gain.
  CM_STABILITYPLOT = 4600,    // K, μ, μ′ (|Δ|, B1) against frequency
  CM_GAINPLOT = 4601,         // Gmax (MAG or MSG), U, |S21|² in dB
  CM_STABILITYCIRCLES = 4602, // Smith chart: source and load stability circles at the marker
  CM_GAINCIRCLES = 4603,      // Smith chart: available and operating power gain circles at the marker
  CM_GAINCIRCLESTEP = 4604,   // the step between the gain circles, dB
  // Measuring functions of the active plot's markers, and the data against a reference.
  CM_BANDLEVEL = 4900,        // bandwidth N dB from the active marker (asks for N)
  CM_RIPPLE = 4901,           // peak-to-peak between the two markers of a delta reading
  CM_TRACEDIFF = 4902,        // the active plot shows data − reference
  CM_TRACERATIO = 4903,       // the active plot shows data / reference
  // Limit lines of the active plot window.
  CM_LIMITLINES = 5100,       // the dialog editing its segments
  // Workspaces and the followed data file, in "&Данные".
  CM_SAVEWORKSPACE = 5150,    // windows, scales, markers and references into a workspace file
  CM_OPENWORKSPACE = 5151,    // a workspace file shown again
  CM_WATCHFILE = 5152,        // setting: the data file is read again when rewritten on disk
  // S in the complex plane on a polar grid.
  CM_POLARPLOT = 4950,        // "Полярная диаграмма S"
  // The interface language of the next start (remembered).
  CM_LANG_DESKTOP = 5400,     // as the desktop's locale
  CM_LANG_RUSSIAN = 5401,
  CM_LANG_ENGLISH = 5402,
  // Setting: the plots' classic look (evenly divided axes, white boxes on the points).
  CM_CLASSICLOOK = 3501,
  // Data quality, in "&Данные": its window and the three ways of mending the data set.
  CM_QUALITY = 5200,          // "Качество данных": passivity, reciprocity and causality
  CM_MAKEPASSIVE = 5201,      // singular values of S above 1 clipped to 1 (one undo step)
  CM_MAKERECIPROCAL = 5202,   // Sij and Sji replaced by their mean
  CM_MAKECAUSAL = 5203,       // the impulse response before t = 0 zeroed
  // The quality plots (plot kinds of their own, PlotKinds.cpp).
  CM_SIGMAMAXPLOT = 5210,     // σmax(f) with the line at 1
  CM_RECIPROCITYPLOT = 5211,  // the reciprocity error against frequency
};
