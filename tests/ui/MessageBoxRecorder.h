#pragma once

#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <vector>

// Answers every modal message box at once with the given answer (wxID_OK, wxID_NO...) and keeps
// what it showed; any other dialog fails the test.
class MessageBoxRecorder final : public wxModalDialogHook {
  public:
    struct Shown {
        wxString message;
        wxString caption;
        long style;
        wxWindow* parent;
    };
    std::vector<Shown> shown;

    explicit MessageBoxRecorder(int answer = wxID_OK) : answer(answer) { Register(); }
    ~MessageBoxRecorder() override { Unregister(); }

  protected:
    int Enter(wxDialog* dialog) override {
        // The base of the toolkit's own box and of the generic one (CaptionedBox).
        auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        if (box == nullptr) {
            ADD_FAILURE() << "a dialog that is not a message box";
            return wxID_CANCEL;
        }
        shown.push_back(
            {box->GetMessage(), box->GetCaption(), box->GetMessageDialogStyle(), box->GetParent()});
        return answer;
    }
    void Exit(wxDialog*) override {}

  private:
    const int answer;
};
