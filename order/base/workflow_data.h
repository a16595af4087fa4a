#pragma once

class IMainFrame;

// How the main frame holds a workflow-data object: by reference count, one
// per class. No operations of its own.
class IWorkflowData
{
public:
    virtual ~IWorkflowData() = default;
};

// Base of the objects that keep the state of one part of the customer's
// workflow between screens. Every descendant is made from the main frame
// alone, so that the typed accessors can create it.
class TWorkflowData : public IWorkflowData
{
public:
    explicit TWorkflowData(IMainFrame* main) : fMain(main) {}
    TWorkflowData(const TWorkflowData&) = delete;
    TWorkflowData& operator=(const TWorkflowData&) = delete;

    IMainFrame* mainFrame() const { return fMain; }

protected:
    IMainFrame* fMain;
};
