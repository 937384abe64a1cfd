/*
 * Holds the built-in value-list text for each listed compressor parameter and hands it to a
 * ParamHub. Each entry pairs a parameter index with its text. apply sets every entry on the hub in
 * table order and then publishes. getEntries exposes the same table to other readers.
 */
#include "product/processor/KavorValueLists.h"

#include "framework/params/ParamHub.h"
#include "product/processor/KavorParameters.h"

namespace KavorValueLists
{
namespace
{
    using namespace KavorParameters;

    // One string serves both SecondaryAttack and SecondaryRelease, so editing it changes both
    // lists at once.
    const char* const secondaryTimes = "50.0,60.0,80.0,100.0,150.0,180.0,200.0,250.0,500.0,800.0,1000,1500,2000,3000,4000,5000";

    // The array is sized by count (19). The compiler rejects more initialisers than that. Fewer
    // would leave the trailing entries zero-initialised, with index 0 and a null text, and apply
    // would still pass those to the hub.
    const Entry entries[count] = {
        { Ratio,               "1.1,1.2,1.3,1.4,1.5,1.7,2.0,2.5,3.0,4.0,5.0,7.0,8.0,9.0,10.0" },
        { Threshold,           ":::4.0" },
        { Knee,                ":::0.1" },
        { SideHP,              "40.0,45.0,50.0,55.0,60.0,65.0,70.0,75.0,80.0,90.0,100.0,110.0,120.0,150.0,160.0,180.0,200.0,220.0,240.0" },
        { Makeup,              ":::1.0" },
        { Attack,              "0.1,0.2,0.3,0.4,0.5,0.8,1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,10.0,12.0,15.0,18.0,20.0,25.0,30.0,35.0,40.0,50.0,60.0,80.0,100.0,150.0,180.0,200.0,250.0,500.0,600.0" },
        { Release,             "5.0,8.0,10.0,12.0,15.0,18.0,20.0,25.0,30.0,35.0,40.0,50.0,60.0,80.0,100.0,150.0,180.0,200.0,250.0,300.0,400.0,500.0,600.0,800.0,1000.0,1500.0,2000.0" },
        { InputGain,           ":::2.0" },
        { Output,              ":::2.0" },
        { WidthThreshold,      ":::1.0" },
        { WidthMakeup,         ":::1.0" },
        { SecondaryAttack,     secondaryTimes },
        { SecondaryAttackMix,  ":::5.0" },
        { SecondaryRelease,    secondaryTimes },
        { Limiter,             ":::2.0" },
        { MidEQ,               ":::2.0" },
        { SatDrive,            ":::2.0" },
        { StereoLinkCrossover, "10,15,20,25,30,40,50,60,70,80,90,100,120,140,160,200,240,280,320,360,400,500,750,1.2k,1.8k,2.8k,4.4k,7k,10k" },
        { AttackMode,          ":::0.1" },
    };
}

const Entry* getEntries() noexcept
{
    // Returns the table itself, which lives for the whole program; callers may read indices 0 to
    // count - 1.
    return entries;
}

void apply (ParamHub& hub)
{
    // publishValueLists is called only after all count entries have been set, in table order.
    for (const auto& entry : entries)
        hub.setValueList (entry.index, entry.builtInText);

    // A configuration that cannot be written keeps the lists in memory; nothing else depends on it.
    hub.publishValueLists();
}

} // namespace KavorValueLists
