#pragma once
// The per-user settings store: one INI file per application name in the
// user's configuration folder, one group per section, values as plain text.
#include "platform/services.h"
#include "platform/storefiles.h"

#include <QMap>
#include <QVariant>

namespace platform {

class RealSettings : public SettingsStore {
public:
    // folder: where the INI files live; empty means the user's configuration
    // folder ($XDG_CONFIG_HOME, usually ~/.config), looked up on every call.
    // apps: the applications whose files the store keeps, fixed for its
    // life: the only files it reads, writes, completes a commit of or
    // removes a temporary file of. files: the file operations it makes.
    RealSettings(QString folder, QStringList apps, StoreFiles& files = StoreFiles::system());

    // The user's configuration folder.
    static QString userFolder();

    QString read(const QString& app, const QString& section, const QString& key) override;
    // One value is a batch of one.
    bool write(const QString& app, const QString& section, const QString& key,
               const QString& value) override;
    // One save for all the files of the batch, all or nothing: each changed
    // file's whole new text goes to a temporary file beside it
    // ("<file>.new"), made afresh (never through a link), written, checked
    // and flushed to disk. A file that already holds its text is left alone.
    // A record file that is a link to a regular file is saved where the link
    // leads (the temporary file beside that file, that folder flushed), and
    // the link stays. Two changed files: their folders are flushed, then a
    // small commit file in the configuration folder
    // ("<first application>.ini.commit") names them by path with their sizes
    // and digests and is flushed with the folder; then each temporary file
    // is renamed over its file, each folder flushed and the commit file
    // removed. One changed file: its rename alone, then its folder flushed.
    // A configuration folder (and any folder above it) that is missing is
    // made, and flushed into the folder that holds it.
    // A save that fails before the commit file is whole leaves every file as
    // it was, byte for byte, and removes what it made; one cut off after it
    // (a kill, a power cut) is completed by the next prepare(). Every step
    // that fails, a flush included, fails the call (lastErrorKind() tells
    // what it left). Other sections and keys of each file are kept. No lock
    // file is made or waited on: one running copy per store is ensured by
    // the game's own store lock.
    bool writeBatch(const QList<SettingsValue>& values) override;
    // "<file>: <reason>", e.g. "/home/u/.config/darirarura.ini: No space
    // left on device"; empty after a write that succeeded.
    QString lastError() const override { return error.isEmpty() ? QString() : errorFile + QLatin1String(": ") + error; }
    QString lastErrorFile() const override { return errorFile; }
    QString lastErrorReason() const override { return error; }
    SaveFailure lastErrorKind() const override { return failure; }
    FailedOn lastErrorOn() const override { return on; }
    // Whether the last failure was a record file that exists but is not a
    // regular file (prepare() refuses it): it has to be moved out of the way.
    bool lastErrorNotAFile() const override { return notAFile; }
    // Writes go to the disk and wait for it.
    bool blocksOnDisk() const override { return true; }
    // Before the first read: completes a save whose commit file is whole
    // (naming only the store's own files, as they resolve now) and whose
    // files match it, discards one that is not, and removes the temporary
    // files ("<file>.new") left by a save that never reached its commit,
    // whatever they are, without following them; no other name is touched.
    // Refuses (false, lastError(), lastErrorNotAFile()) a record file that
    // is not a regular file or a link to one (a named pipe, a device, a
    // folder, a link to nothing: opening it could block the game for ever,
    // and a save could not keep it) and a folder at a name a save makes;
    // and a save whose rename fails, keeping its commit file for the next
    // start (lastErrorKind() Pending). A flush or removal that fails is told
    // (Unflushed, Untidied) once the rest is done.
    bool prepare(const QStringList& apps) override;

    // Steps of a save, in order, for the fault seam below.
    enum class SaveStep {
        WriteTemporary,   // a temporary file is made and its text written
        SyncTemporary,    // ... and flushed to disk
        WriteCommit,      // the commit file is written
        SyncCommit,       // ... and flushed with the folder
        Rename,           // a temporary file is renamed over its file (also
                          // when prepare() completes a save)
        SyncFolder,       // the renames are flushed with the folder
        RemoveCommit,     // the commit file is removed
    };
    static constexpr int kStopHere = -1;

    // The folder that holds the INI files, or an empty string when there is
    // none.
    QString folderPath() const;

    // The INI file that holds the application's values, or an empty string
    // when the application is not one of the store's.
    QString fileName(const QString& app) const;

    // Whether a name may address the store: not empty, and no path separator
    // or parent reference that could lead outside the configuration folder.
    static bool acceptedName(const QString& name);

    // The text of an INI file that holds these values ("section/key" -> the
    // value; a key without a section is in [General]), in the form QSettings
    // writes and reads back to the same values: sections and keys in sorted
    // order, names and values escaped as QSettings escapes them.
    // Lines given by section ("" outside any) go into it as they stand,
    // first: the lines of a file that QSettings reads but cannot give back.
    static QByteArray iniText(const QMap<QString, QVariant>& values,
                              const QMap<QString, QByteArrayList>& lines = {});

protected:
    // Puts the whole text into the opened temporary file; returns the
    // system's reason when it could not, or an empty string. Tests replace
    // it to fail as a full disk or an I/O error does.
    virtual QString writeText(int fd, const QByteArray& text);
    StoreFiles& fileOperations() { return files_; }
    // Called before each step of a save with the file it concerns: 0 goes
    // on; an errno value makes the step fail as the system would; kStopHere
    // ends the save on the spot, leaving everything as it is, as a kill
    // there would. Tests replace it.
    virtual int beforeStep(SaveStep step, const QString& file);

private:
    struct Pending;
    // Clears what the last call left.
    void startCall();
    bool fail(const QString& file, const QString& reason);
    // True when a step's error number is 0; else records the failure.
    bool checked(int code, const QString& file);
    // The same for a step on a folder.
    bool checkedFolder(int code, const QString& dir, FailedOn what = FailedOn::Folder);
    // The commit file of a save of two files.
    QString commitPath() const;
    // The file that holds the application's record as its name resolves
    // now: the name itself, or the regular file a link there leads to.
    // False (lastErrorNotAFile()) for anything else.
    bool recordFile(const QString& app, QString& real);
    // Whether anything (even a link to nowhere) has the name.
    bool anyEntry(const QString& path, struct stat* st = nullptr);
    // Whether the path names a regular file (through links) or nothing yet;
    // anything else (a named pipe, a device, a folder) is never opened.
    // `code` gets the error number, or EISDIR for a folder, 0 for the rest.
    bool regularOrMissing(const QString& path, int* code = nullptr);
    // Makes a file of the shared folder afresh for writing (see the .cpp);
    // a failure to make it is laid on `blame`.
    bool createFresh(const QString& path, int& fd, const QString& blame);
    // Makes the folder and any folder missing above it, each flushed into
    // the folder that holds it.
    bool readyFolder(const QString& dir);
    // Saves the accepted values of these applications' files as one.
    bool saveAll(const QStringList& apps, const QList<SettingsValue>& accepted);
    // The new text of an application's file: every key it holds now with the
    // values set; and whether it differs from the file's text.
    bool newText(Pending& p, const QList<SettingsValue>& values);
    bool writeTemporary(Pending& p);
    // Asks the fault seam before a step: false when the save ends there.
    bool step(SaveStep at, const QString& file);
    // Completes the save the commit file names, or discards it when the
    // commit file or a temporary file is not whole. False, keeping the
    // commit file, when a rename fails.
    bool finishCommit(const QString& commitFile);

    QString folder;
    StoreFiles& files_;
    QString error;       // the system's reason of the last failure
    QString errorFile;   // the file it concerns
    bool stopped = false;   // the fault seam ended the save as a kill would
    bool notAFile = false;   // the last failure: a file that is not a regular file
    SaveFailure stage = SaveFailure::Unchanged;     // what a failure now would leave
    SaveFailure failure = SaveFailure::Unchanged;   // what the last failure left
    FailedOn on = FailedOn::File;                   // what its step worked on
    // The applications whose files this store keeps, fixed when it is made:
    // the only files a commit file may name.
    QStringList owned;
    // Folders that hold a folder this store made, not yet flushed.
    QStringList unflushedFolders;
};

} // namespace platform
