/*
 * Gives the IMacroRecord calls empty bodies, so code that reports to a recorder can run in a test
 * without recording. It keeps no state and does not touch its arguments, so calls may come in
 * whatever order, and the removeLast calls need no earlier record.
 */
#pragma once

#include "platform/gui/gui_hooks.h"

// A recorder that does nothing; tests override the reports they look at.
class TMacroRecordStub : public IMacroRecord
{
public:
    // With override on each method, a changed signature in the interface stops the build here
    // instead of leaving a stub that is no longer called.
    void recordClick(TComponent*) override {}
    void recordTextChanged(TComponent*, const QString&) override {}
    void recordCheckChanged(TComponent*, bool) override {}
    void recordMouseDown(TComponent*, TMouseButton, TShiftState, float, float) override {}
    void recordMouseMove(TComponent*, TShiftState, float, float) override {}
    void recordMouseUp(TComponent*, TMouseButton, TShiftState, float, float) override {}
    void recordMouseClick(TComponent*, TMouseButton, TShiftState, float, float) override {}
    void recordMouseWheel(TComponent*, TShiftState, int) override {}
    void removeLastMouseClick(TComponent*) override {}
    void recordStepDisplayed(const TMacroController&) override {}
    void recordPopupDisplayed(const TMacroController&) override {}
    void recordImageAutoFill(const void*) override {}
    void removeLastStepDisplayed(const TMacroController&) override {}
    void removeLastPopupDisplayed(const TMacroController&) override {}
    void recordSelectImage(TComponent*, TOrderImageBase*) override {}
    void recordUnselectImage(TComponent*, TOrderImageBase*) override {}
    void recordGeneratedFileStart() override {}
    void recordGeneratedFileEnd() override {}
    void recordStopAppli() override {}
    void recordDragQueryContinue(TComponent*, qint32) override {}
    void recordDragOver(TComponent*, float, float) override {}
    // The one call that returns an answer; a test needing true overrides it.
    bool recordImgName() override { return false; }
};
