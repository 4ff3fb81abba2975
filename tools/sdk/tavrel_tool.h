/*
 * tavrel_tool.h — the contract between Tavrel and its tool plug-ins.
 *
 * A tool is a shared library in the program's "tools" folder that exports the plain C
 * functions below under these exact, undecorated names. The program loads every library
 * of that folder at start-up and lists each one that answers getToolLabel.
 *
 * Pixel buffers
 * -------------
 * Both buffers of a job hold the picture at 4 bytes per pixel, in memory order
 * blue, green, red, alpha (alpha 255 is opaque). Read as one little-endian 32-bit value:
 * blue is bits 0-7, green 8-15, red 16-23, alpha 24-31.
 *
 * Rows are stored BOTTOM-UP: the first row in memory is the bottom row of the picture.
 * With y counted from the top (y = 0 is the top row), pixel (x, y) begins at byte
 *
 *     (maxY - y) * pitch + 4 * x
 *
 * Example: a 3 x 2 picture has maxX = 2, maxY = 1, pitch = 12, byteSize = 24. Its
 * top-left pixel (0, 0) is at byte 12, its bottom-left pixel (0, 1) at byte 0, and its
 * top-right pixel (2, 0) at byte 20, the last pixel of the buffer.
 *
 * The program's pictures have pitch = 4 * width (no padding) and
 * byteSize = pitch * height.
 *
 * Calling order (all calls come from the program's main thread, one at a time)
 * --------------------------------------------------------------------------------
 * 1. After loading the library: getToolLabel, once.
 * 2. When the tool is shown in the list: getToolName, getToolVersion, getToolAuthor.
 * 3. For every run: setToolOption for each option value the user chose, if exported;
 *    then initialize with the job, then process.
 * 4. When the user asks for the tool's settings: getToolOptions (the program's dialog),
 *    else openSettings, if exported.
 * 5. A program without a window (tavrel-batch) calls getToolOptions and setToolOption,
 *    if exported, before a run; never while process runs.
 * 6. At program end the library is unloaded.
 * A missing export is simply not called.
 *
 * Writing a tool
 * --------------
 * Define the six required exports with exactly the signatures below (include this header
 * so the compiler checks them) and build a shared library whose other symbols are hidden.
 * A tool written in C++ must not let an exception leave any export: the program is plain
 * C and cannot catch it. The program calls everything on one thread, but a tool may use
 * threads of its own inside process, provided progress is called from the calling thread
 * and all of them have finished before process returns.
 *
 * Settings
 * --------
 * A tool's settings live in the tool's own memory for as long as it is loaded; the tool
 * should write nothing. A tool with numeric settings exports getToolOptions and
 * setToolOption (version 2): the program draws the settings dialog itself from the option
 * list (version 3: with each option's label, step and scale), remembers the values chosen
 * there for the user, and sets them with setToolOption before the tool runs; the
 * command-line program sets the same options from its command line. Such a tool needs no
 * window code at all.
 *
 * A tool whose settings are not numbers exports openSettings instead, which shows a modal
 * dialog over the program's main window and returns when it is closed. For its dialog a
 * tool may use the Qt 6 Widgets library (the program has it loaded and runs a QApplication
 * on the thread that calls openSettings; check QApplication::instance() and return at once
 * without one, as in a program without a window). Make the main window the dialog's
 * transient parent: QWidget::find() on the handle finds it when the tool runs inside the
 * program; otherwise QWindow::fromWinId() gives a stand-in. A tool that does not use Qt may
 * use the window system directly, but must then run its own modal loop and return only
 * when its window is closed. Either way it must not start a second QApplication or event
 * loop thread. A tool that exports both is shown the program's dialog.
 *
 * Contract versions
 * -----------------
 * 1  The six required exports and the optional openSettings.
 * 2  The optional getToolOptions and setToolOption, for setting options without a
 *    window. A program of version 1 never calls them; a program of version 2 runs tools
 *    without them exactly as version 1 does.
 * 3  Three optional fields after the four of each getToolOptions line (label, step,
 *    scale), from which the program draws the settings dialog. A version-2 line is still
 *    read: its dialog shows the option's name and an even slider. The optional
 *    getToolMargin, which lets the program preview a tool on the part of the picture in
 *    view while its settings dialog is open.
 * Later versions only add optional exports that the program looks up by name; no
 * signature below ever changes.
 */
#ifndef TAVREL_TOOL_H
#define TAVREL_TOOL_H

#include <stdint.h>

#define TAVREL_TOOL_CONTRACT_VERSION 2

/* The calling convention of every export and of the progress callback. */
#if defined(_WIN32) && !defined(_WIN64)
#define TAVREL_CALL __stdcall
#else
#define TAVREL_CALL
#endif

/* Marks a function as one of the library's exports. */
#if defined(_WIN32)
#define TAVREL_EXPORT __declspec(dllexport)
#else
#define TAVREL_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * The program's progress callback. percent is the share of the work done; the program
 * clamps it to 0..100, so any value is safe. Returns 0, which tools ignore.
 * Call it only from inside process, on the thread that called process. Each call lets
 * the program's windows repaint.
 */
typedef int32_t(TAVREL_CALL* ProgressCallback)(int32_t percent);

/* An opaque identifier of one of the program's picture objects. Tools never use it. */
typedef uintptr_t TavrelImageId;

/*
 * Each text export returns a NUL-terminated Windows-1252 text, copied into storage of
 * the calling thread. The address stays valid until the next call into the same library
 * from the same thread; the program copies the bytes at once and never writes or frees
 * them. The program reads at most TAVREL_MAX_TEXT_BYTES bytes of a text; the rest is cut
 * off.
 */
#define TAVREL_MAX_TEXT_BYTES 4096
typedef const char*(TAVREL_CALL* GetToolTextFn)(void);

/*
 * initialize: the job of the coming run, in this order.
 *   sourceBuffer   the untouched picture as it was opened; read only.
 *   targetBuffer   the working picture: the input of this run and the place of its result.
 *   maxX, maxY     the largest x and y: width - 1 and height - 1.
 *   pitch          bytes from the start of one row to the start of the next.
 *   byteSize       bytes in each buffer: pitch * height.
 *   originalImage, workingImage   the program's picture identifiers; opaque.
 *   progress       the program's progress callback.
 * Keeps the values for the next process and returns 0. The buffers stay valid only
 * until process returns.
 */
typedef int32_t(TAVREL_CALL* InitializeFn)(uint8_t* sourceBuffer, uint8_t* targetBuffer,
                                           int32_t maxX, int32_t maxY, int32_t pitch,
                                           int32_t byteSize, TavrelImageId originalImage,
                                           TavrelImageId workingImage, ProgressCallback progress);

/*
 * process: runs the tool on the job of the last initialize. Reads targetBuffer (and may
 * read sourceBuffer), leaves the result in targetBuffer, writes no byte outside the first
 * byteSize bytes of targetBuffer, may call progress any number of times. Returns 0 when
 * the result is complete. The program ignores the result.
 */
typedef int32_t(TAVREL_CALL* ProcessFn)(void);

/*
 * openSettings (optional): shows the tool's own settings, owned by the program's main
 * window (an X11 window id, HWND or NSView pointer). The main window takes no input until
 * this returns, but for the user's Stop, which ends the tool's process. The result is
 * ignored.
 */
typedef int32_t(TAVREL_CALL* OpenSettingsFn)(void* mainWindow);

/*
 * getToolOptions (optional, version 2): describes the options setToolOption takes, one
 * line per option, each line ending in a line feed:
 *
 *     name TAB default TAB minimum TAB maximum [TAB label [TAB step [TAB scale]]] LF
 *
 * name is made of ASCII letters, digits and '_'; the numbers are decimal with a '.' as
 * the decimal point, whatever the locale. An option takes every number from minimum to
 * maximum inclusive. From version 3, optionally: label, the dialog's text for the option
 * (UTF-8, no TAB or LF; shown cleaned like every tool text; the name when empty); step,
 * the smallest change worth making, a number above zero (the dialog shows values to its
 * last digit; when absent, to the last digit of the three numbers); scale, "linear" or
 * "log" (a slider that gives small values as much room as large ones; for a minimum above
 * zero only). A field that is empty or makes no sense gets its fallback. Example, a blur
 * with one option:
 *
 *     "radius\t2\t0.5\t100\tRayon (pixels)\t0.01\tlog\n"
 *
 * The text is a text result like the others (see above); the empty text means no option.
 */
typedef const char*(TAVREL_CALL* GetToolOptionsFn)(void);

/*
 * setToolOption (optional, version 2): sets option `name` to `value`, a decimal number as
 * above, for every later run, and for the settings dialog, which shows it. Returns 0 when
 * the value is taken; non-zero, with the option left as it was, when the name is unknown
 * or the value is not a number in the option's range. Not called while process runs.
 */
typedef int32_t(TAVREL_CALL* SetToolOptionFn)(const char* name, const char* value);

/*
 * getToolMargin (optional, version 3): with the options as they are set now, the reach
 * of the tool: the result at a pixel depends only on the source pixels at most this many
 * pixels away from it across and down (and on where the picture's edges are). The program
 * then previews the tool on the part of the picture in view, widened by the margin; a
 * tool without the export, or one that answers a negative number, is previewed on the
 * whole picture. Never called while process runs.
 */
typedef int32_t(TAVREL_CALL* GetToolMarginFn)(void);

/* The exports themselves, for tool authors. */
TAVREL_EXPORT const char* TAVREL_CALL getToolLabel(void);
TAVREL_EXPORT const char* TAVREL_CALL getToolName(void);
TAVREL_EXPORT const char* TAVREL_CALL getToolVersion(void);
TAVREL_EXPORT const char* TAVREL_CALL getToolAuthor(void);
TAVREL_EXPORT int32_t TAVREL_CALL initialize(uint8_t* sourceBuffer, uint8_t* targetBuffer,
                                             int32_t maxX, int32_t maxY, int32_t pitch,
                                             int32_t byteSize, TavrelImageId originalImage,
                                             TavrelImageId workingImage, ProgressCallback progress);
TAVREL_EXPORT int32_t TAVREL_CALL process(void);
/* The optional exports; declare those your tool has in your own source:
 * TAVREL_EXPORT int32_t TAVREL_CALL openSettings(void *mainWindow);
 * TAVREL_EXPORT const char *TAVREL_CALL getToolOptions(void);
 * TAVREL_EXPORT int32_t TAVREL_CALL setToolOption(const char *name, const char *value);
 * TAVREL_EXPORT int32_t TAVREL_CALL getToolMargin(void); */

#ifdef __cplusplus
}
#endif

#endif /* TAVREL_TOOL_H */
