#include "base/credits_ticker.h"

void CreditsTicker::reset()
{
    m_intervalMs = m_settings.intervalMs;
    m_top = m_settings.top;
    m_left = m_settings.startLeft;
}

void CreditsTicker::tick()
{
    // Strictly beyond: a label whose right edge lies exactly at the left border takes one more step.
    if (m_left < -m_labelWidth)
        m_left = m_settings.startLeft;
    m_left -= kStep;
}
