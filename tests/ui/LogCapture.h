#pragma once

#include <wx/log.h>

#include <vector>

// Keeps wx's log records instead of showing them, so that no error box blocks a test.
class LogCapture final : public wxLog {
  public:
    // One record: its level and text.
    struct Record {
        wxLogLevel level;
        wxString text;
    };

    // Records since the last clear, oldest first.
    std::vector<Record> records;

  protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
        records.push_back({level, msg});
    }
};
