#pragma once

// CGUnzipFiles: the options of one extraction, in the order they reach the
// archive call, with the defaults every new object starts with.

#include "platform/core/Error.h"

#include <cstdint>
#include <string>

class CGUnzipFiles {
public:
    CGUnzipFiles() = default;

    // Flags store 1 when set to true and 0 when set to false, and read back
    // true only when the stored value is 1.
    bool ExtractOnlyNewer() const { return m_ExtractOnlyNewer == 1; }
    void set_ExtractOnlyNewer(bool v) { m_ExtractOnlyNewer = v ? 1 : 0; }
    bool SpaceToUnderScore() const { return m_SpaceToUnderScore == 1; }
    void set_SpaceToUnderScore(bool v) { m_SpaceToUnderScore = v ? 1 : 0; }
    bool PromptOverwrite() const { return m_PromptOverwrite == 1; }
    void set_PromptOverwrite(bool v) { m_PromptOverwrite = v ? 1 : 0; }
    int32_t MessageLevel() const { return m_MessageLevel; }
    void set_MessageLevel(int32_t v) { m_MessageLevel = v; }
    bool WriteToStdOut() const { return m_WriteToStdOut == 1; }
    void set_WriteToStdOut(bool v) { m_WriteToStdOut = v ? 1 : 0; }
    bool TestZip() const { return m_TestZip == 1; }
    void set_TestZip(bool v) { m_TestZip = v ? 1 : 0; }
    int32_t ExtractList() const { return m_ExtractList; }
    void set_ExtractList(int32_t v) { m_ExtractList = v; }
    bool ExtractNewer() const { return m_ExtractNewer == 1; }
    void set_ExtractNewer(bool v) { m_ExtractNewer = v ? 1 : 0; }
    bool DisplayComment() const { return m_DisplayComment == 1; }
    void set_DisplayComment(bool v) { m_DisplayComment = v ? 1 : 0; }
    bool HonorDirectories() const { return m_HonorDirectories == 1; }
    void set_HonorDirectories(bool v) { m_HonorDirectories = v ? 1 : 0; }
    bool OverWriteFiles() const { return m_OverWriteFiles == 1; }
    void set_OverWriteFiles(bool v) { m_OverWriteFiles = v ? 1 : 0; }
    bool ConvertCRtoCRLF() const { return m_ConvertCRtoCRLF == 1; }
    void set_ConvertCRtoCRLF(bool v) { m_ConvertCRtoCRLF = v ? 1 : 0; }
    bool Verbose() const { return m_Verbose == 1; }
    void set_Verbose(bool v) { m_Verbose = v ? 1 : 0; }
    bool CaseSensitive() const { return m_CaseSensitive == 1; }
    void set_CaseSensitive(bool v) { m_CaseSensitive = v ? 1 : 0; }
    int32_t Privilege() const { return m_Privilege; }
    void set_Privilege(int32_t v) { m_Privilege = v; }
    std::string const& ZipFileName() const { return m_ZipFileName; }
    void set_ZipFileName(std::string v) { m_ZipFileName = std::move(v); }
    std::string const& ExtractDir() const { return m_ExtractDir; }
    void set_ExtractDir(std::string v) { m_ExtractDir = std::move(v); }

    // Non-empty arguments replace ZipFileName and ExtractDir first. The archive
    // call's result code (0 = success); an error names "CGUnZipFiles::Unzip".
    platform::ErrorOr<int32_t> Unzip(std::string const& zipFileName = {}, std::string const& extractDir = {});
    std::string GetLastMessage() const;

private:
    int16_t m_ExtractOnlyNewer = 0;
    int16_t m_SpaceToUnderScore = 0;
    int16_t m_PromptOverwrite = 0;
    int32_t m_MessageLevel = 2;
    int16_t m_WriteToStdOut = 0;
    int16_t m_TestZip = 0;
    int32_t m_ExtractList = 0;
    int16_t m_ExtractNewer = 0;
    int16_t m_DisplayComment = 0;
    int16_t m_HonorDirectories = 1;
    int16_t m_OverWriteFiles = 1;
    int16_t m_ConvertCRtoCRLF = 0;
    int16_t m_Verbose = 0;
    int16_t m_CaseSensitive = 1;
    int32_t m_Privilege = 0;
    std::string m_ZipFileName;
    std::string m_ExtractDir;
};
