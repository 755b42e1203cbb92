#pragma once

#include "core/Dialogs.h"
#include "core/TonePlayer.h"
#include "station/ScanObserver.h"

#include <functional>
#include <vector>

// What one scan shows — verdicts, box fields, totals, the barcode edit,
// tones and message boxes — held back while the scan runs and given out, in
// order, once its writes are committed. A scan that fails or runs again
// drops it, so the operator never sees a verdict the database did not keep.
//
// While it lives it stands in for the observer, the tone player and the
// dialog responder. A box that asks something (more than an OK button, an
// input) cannot wait: it goes to the real responder at once.
class TScanOutput : public IScanObserver, public TTonePlayer, public TDialogResponder {
public:
    explicit TScanOutput(IScanObserver* target);
    ~TScanOutput() override; // drops what it holds
    TScanOutput(const TScanOutput&) = delete;
    TScanOutput& operator=(const TScanOutput&) = delete;

    // Puts the real tone player and responder back and gives out what was
    // held, in the order it was shown.
    void Release();

    void VerdictShown(const TVerdict& verdict) override;
    void DisplayChanged(TDisplay::Field field, const QString& text) override;
    void TotalsChanged(qint64 volumes, qint64 pares) override;
    void BarcodeChanged(const QString& text) override;
    void Beep(int frequency, int durationMs) override;
    TDialogAnswer Answer(const TDialogRequest& request) override;

private:
    void restore();

    IScanObserver* m_target;
    TTonePlayer* m_previousPlayer;
    TDialogResponder* m_previousResponder;
    bool m_installed = true;
    std::vector<std::function<void()>> m_held;
};
