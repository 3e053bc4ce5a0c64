#pragma once
// OpenCV running out of memory on chosen allocations: while a
// FailingAllocation lives, every matrix OpenCV allocates is shown to a
// predicate (its size in bytes and its type), and those it picks fail as
// OpenCV's own allocator fails when memory runs out (cv::Exception with
// cv::Error::StsNoMem); the others come from the allocator it replaces.
// The predicate may be asked from several threads at once.
#include <QtGlobal>
#include <functional>
#include <opencv2/core.hpp>
#include <utility>

namespace allocationfaults {

class FailingAllocation : public cv::MatAllocator {
public:
    using Picker = std::function<bool(double bytes, int type)>;
    explicit FailingAllocation(Picker fails) : m_fails(std::move(fails)) { cv::Mat::setDefaultAllocator(this); }
    ~FailingAllocation() override { cv::Mat::setDefaultAllocator(m_standard); }
    FailingAllocation(const FailingAllocation &) = delete;
    FailingAllocation &operator=(const FailingAllocation &) = delete;

    cv::UMatData *allocate(int dims, const int *sizes, int type, void *data, size_t *step, cv::AccessFlag flags,
                           cv::UMatUsageFlags usage) const override
    {
        double bytes = CV_ELEM_SIZE(type);
        for (int i = 0; i < dims; ++i)
            bytes *= sizes[i];
        if (!data && m_fails(bytes, CV_MAT_TYPE(type)))
            CV_Error_(cv::Error::StsNoMem, ("Failed to allocate %.0f bytes", bytes));
        return m_standard->allocate(dims, sizes, type, data, step, flags, usage);
    }
    bool allocate(cv::UMatData *data, cv::AccessFlag flags, cv::UMatUsageFlags usage) const override
    {
        return m_standard->allocate(data, flags, usage);
    }
    void deallocate(cv::UMatData *data) const override { m_standard->deallocate(data); }

private:
    cv::MatAllocator *m_standard = cv::Mat::getDefaultAllocator();
    Picker m_fails;
};

// While it lives, log lines are dropped: a sweep over every allocation
// makes hundreds of runs whose warnings say nothing new.
class QuietLog {
public:
    QuietLog() : m_previous(qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {})) {}
    ~QuietLog() { qInstallMessageHandler(m_previous); }
    QuietLog(const QuietLog &) = delete;
    QuietLog &operator=(const QuietLog &) = delete;

private:
    QtMessageHandler m_previous;
};

} // namespace allocationfaults
