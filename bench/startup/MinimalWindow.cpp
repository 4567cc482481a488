// The yardstick for start-up time: the least a wxWidgets program with one window has to do, so
// that the synthesizer's own start-up cost can be read as the difference. One frame with a few
// controls of the kinds the synthesizer uses, a status bar, centred and shown; nothing else.
#include <wx/wx.h>

class MinimalFrame : public wxFrame {
  public:
    MinimalFrame()
        : wxFrame(nullptr, wxID_ANY, "Minimal wxWidgets Window", wxPoint(100, 100),
                  wxSize(600, 450)) {
        SetBackgroundColour(wxColour(224, 224, 224));
        new wxSlider(this, wxID_ANY, 0, 0, 100, wxPoint(10, 10), wxSize(100, 26));
        new wxStaticText(this, wxID_ANY, "Slider", wxPoint(14, 36));
        new wxButton(this, wxID_ANY, "Button", wxPoint(180, 338));
        wxArrayString rows;
        rows.Add("row");
        new wxListBox(this, wxID_ANY, wxPoint(275, 300), wxSize(-1, 90), rows,
                      wxSIMPLE_BORDER | wxLB_NEEDED_SB | wxLB_SINGLE);
    }
};

class MinimalApp : public wxApp {
  public:
    bool OnInit() override {
        auto* frame = new MinimalFrame;
        frame->CreateStatusBar(1, wxST_SIZEGRIP, 0);
        frame->SetStatusText("status");
        frame->Centre(wxBOTH);
        frame->Show(true);
        SetTopWindow(frame);
        return true;
    }
};

wxIMPLEMENT_APP(MinimalApp);
