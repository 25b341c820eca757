#pragma once

// The settings file in the layout of the Windows profile functions: [SECTION]
// headers and key=value lines, section and key names matched without regard to
// case, integers in decimal (read also as hexadecimal after "0x" or "$"), bools as
// integers. The whole file is held in memory; save() writes it in one atomic write
// with CR LF breaks, in code page 932, or as UTF-8 with a byte-order mark when a
// value needs it. Sections, keys and comments the program does not know are kept.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "textfile.h"

namespace miramo::platform {

// Returns the integer a profile value holds: decimal with an optional sign, or
// hexadecimal after "0x" or "$" (up to 32 bits); nothing for an empty or other value.
std::optional<int> ParseProfileInteger(const QString& value);

class ProfileFile {
public:
    ProfileFile();
    ~ProfileFile();
    ProfileFile(ProfileFile&&) noexcept;
    ProfileFile& operator=(ProfileFile&&) noexcept;
    ProfileFile(const ProfileFile&) = delete;
    ProfileFile& operator=(const ProfileFile&) = delete;

    // Returns false when a file is at path but cannot be read (error then names the file
    // and the reason); the profile is then empty, so every read gives its default. A
    // missing file is no error: the profile starts empty. Bytes that neither code page
    // 932 nor UTF-8 can read cost only the line they stand in: every other line is
    // read, and unreadKeys() names the lost ones.
    bool load(const QString& path, QString* error = nullptr);

    // Loads the file's bytes, line by line as load() does.
    void loadBytes(const QByteArray& bytes);

    // Returns the keys whose lines the last load could not read ("[SECTION] key"), in
    // the order of the file; they are missing from the profile, so the next save
    // leaves them out.
    const QStringList& unreadKeys() const;

    // Replaces the profile by the contents of text ("\n" or CR LF breaks); encoding is
    // what the text was read as, kept for save().
    void loadText(const QString& text, TextEncoding encoding = TextEncoding::Cp932);

    // Returns whether the section exists.
    bool hasSection(const QString& section) const;
    // Returns whether the key exists in the section.
    bool hasKey(const QString& section, const QString& key) const;

    // Returns the key's text as stored (trimmed), or defaultValue when the key is missing.
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // Returns the key's integer, or defaultValue when the key is missing or holds no integer.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // Returns whether the key's integer is not 0, or defaultValue when it holds no integer.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    // Returns false, storing nothing, when the section or key name is not a valid
    // name or the value holds a line break (it could not stand on one line) or half
    // of a surrogate pair.
    bool writeString(const QString& section, const QString& key, const QString& value);
    // Returns false, storing nothing, when the section or key name is not a valid name.
    bool writeInteger(const QString& section, const QString& key, int value);
    // Returns false, storing nothing, when the section or key name is not a valid name.
    bool writeBool(const QString& section, const QString& key, bool value);

    // Removes the key (nothing happens when it is missing).
    void eraseKey(const QString& section, const QString& key);
    // Removes the section with all its keys (nothing happens when it is missing).
    void eraseSection(const QString& section);

    // Returns the file's text as save() would write it, with "\n" breaks.
    QString text() const;
    // Returns the encoding save() would use: UTF-8 (with a BOM when it had one) for a
    // file read as UTF-8, else code page 932 unless a character needs UTF-8 with a BOM.
    TextEncoding saveEncoding() const;
    // Writes the whole file to path in one atomic write.
    WriteResult save(const QString& path) const;

private:
    struct Data;
    std::unique_ptr<Data> d_;
};

}  // namespace miramo::platform
