#include "common/CGUnzipFiles.h"

#include "common/modUnzip.h"

platform::ErrorOr<int32_t> CGUnzipFiles::Unzip(std::string const& zipFileName, std::string const& extractDir)
{
    if (!zipFileName.empty())
        m_ZipFileName = zipFileName;
    if (!extractDir.empty())
        m_ExtractDir = extractDir;
    auto result = modUnzip::VBUnzip(m_ZipFileName, m_ExtractDir, m_ExtractOnlyNewer, m_SpaceToUnderScore,
        m_PromptOverwrite, m_MessageLevel, m_WriteToStdOut, m_TestZip, m_ExtractList, m_ExtractNewer,
        m_DisplayComment, m_HonorDirectories, m_OverWriteFiles, m_ConvertCRtoCRLF, m_Verbose, m_CaseSensitive,
        m_Privilege);
    if (result.is_error()) {
        auto error = result.release_error();
        return platform::Error { error.code, "CGUnZipFiles::Unzip: " + error.message };
    }
    return result.value();
}

std::string CGUnzipFiles::GetLastMessage() const
{
    return modUnzip::UnzipLastMessage;
}
