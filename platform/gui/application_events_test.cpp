/*
 * Feeds Qt application states, emitted by hand, to the event service and compares the events its
 * handler records with a table. The steps form one sequence, because what a state yields depends
 * on the state before it: Hidden gives two events after Active but only EnteredBackground after
 * Inactive. Termination, a throwing handler and a cleared one are then tried on the same service.
 */
#include "platform/gui/application_events.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <vector>

namespace {

using E = TApplicationEvent;

TEST(ApplicationEvents, QtsApplicationStatesBecomeTheEventsTheyMeanInOrder)
{
    TApplicationEventService* service = TApplicationEventService::Get();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(TApplicationEventService::Get(), service) << "one service per application";
    std::vector<E> seen;
    // The handler refers to the local vector, so it has to be replaced before the test returns, as
    // the later calls do.
    service->SetApplicationEventHandler([&](E e, TComponent*) {
        seen.push_back(e);
        return true;
    });
    const struct
    {
        Qt::ApplicationState state;
        std::vector<E> events;
    } steps[] = {
        {Qt::ApplicationActive, {E::BecameActive}},
        {Qt::ApplicationActive, {}}, // no change, no event
        {Qt::ApplicationInactive, {E::WillBecomeInactive}},
        {Qt::ApplicationActive, {E::BecameActive}},
        {Qt::ApplicationHidden, {E::WillBecomeInactive, E::EnteredBackground}},
        {Qt::ApplicationSuspended, {}}, // still in the background
        {Qt::ApplicationActive, {E::WillBecomeForeground, E::BecameActive}},
        {Qt::ApplicationInactive, {E::WillBecomeInactive}},
        {Qt::ApplicationHidden, {E::EnteredBackground}},
        {Qt::ApplicationInactive, {E::WillBecomeForeground}},
    };
    for (const auto& step : steps) {
        // Emptied for each step, so an empty expected list proves that the repeated state sent
        // nothing.
        seen.clear();
        // What Qt's platform reports arrives through its own signal.
        Q_EMIT qGuiApp->applicationStateChanged(step.state);
        EXPECT_EQ(seen, step.events) << int(step.state);
    }
    seen.clear();
    service->AboutToQuit();
    EXPECT_EQ(seen, std::vector<E>{E::WillTerminate});

    // A failing handler is logged, not passed on into Qt's signal.
    service->SetApplicationEventHandler([](E, TComponent*) -> bool { throw std::runtime_error("boom"); });
    // The table ended on Inactive, so Active is a change with an event to deliver.
    EXPECT_NO_THROW(Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive));
    service->SetApplicationEventHandler(nullptr);
    EXPECT_NO_THROW(Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive));
    EXPECT_EQ(ApplicationEventName(E::EnteredBackground), QStringLiteral("EnteredBackground"));
}

} // namespace
