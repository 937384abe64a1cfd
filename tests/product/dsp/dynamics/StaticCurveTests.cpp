// Static curves: reference values come from tools/ratio_table/curve_reference.py, an independent
// transcription of the curve formulas that reads only the generated table data; the single cases
// with round numbers were worked out by hand from the same formulas.

#include "Decibels.h"
#include "dynamics/ModelCurve.h"
#include "dynamics/PowerCurve.h"
#include "dynamics/RatioTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include <type_traits>

namespace kavor
{
namespace
{

// Curves are copied into the compressor channel on the audio thread: they must own nothing.
static_assert (std::is_trivially_copyable_v<ModelCurve>, "ModelCurve must be a plain value");
static_assert (std::is_trivially_copyable_v<PowerCurve>, "PowerCurve must be a plain value");
// gain is declared noexcept for both curve types; these asserts check it at compile time.
static_assert (noexcept (std::declval<const ModelCurve&>().gain (1.0)), "gain must not throw");
static_assert (noexcept (std::declval<const PowerCurve&>().gain (1.0)), "gain must not throw");

// The tolerance is absolute for expected values up to 1 and relative above that: an expected 5000
// with tolerance 1e-9 allows 5e-6.
void expectRelative (double expected, double actual, double tolerance, const std::string& what)
{
    EXPECT_NEAR (expected, actual, tolerance * std::max (1.0, std::abs (expected))) << what;
}

std::string describe (double thresholdDb, double knee, double ratio, bool flag)
{
    return "threshold " + std::to_string (thresholdDb) + " dB, knee " + std::to_string (knee)
         + ", ratio " + std::to_string (ratio) + (flag ? ", knee-start flag on" : ", flag off");
}

// The inputs are a threshold in dB, knee, ratio and knee-start flag. The rest are the expected
// table row and the curve's segment boundaries and coefficients.
struct ModelShapeCase
{
    double thresholdDb, knee, ratio;
    bool flag;
    int row;
    double kneeStart, kneeEnd, k3, k4, tailStart, tailOffset, tailConstant;
};

// The -20 dB cases with the flag on and off have identical coefficients because their knee start
// is 0 either way. For every threshold above 0 dB here, tail start equals knee end. The row tracks
// floor(ratio × 10) - 11: 4.0 gives 29, 2.5 gives 14 and 10.9 gives 98.
const ModelShapeCase modelShapeCases[] =
{
    { 0.0, 0.50, 4.0, true, 29, 0, 1.5249999999999999, -0.12130735292111233, 0.001941205209999118, 5.8930055649999993, -0.44155550166209157, 0.08095651699780515 },
    { -20.0, 0.30, 2.5, true, 14, 0, 0.17150000000000001, -17.632621454872417, 41.2133987319638, 5.896788302, 4.7549735352920388, -0.007260542168267145 },
    { -20.0, 0.30, 2.5, false, 14, 0, 0.17150000000000001, -17.632621454872417, 41.2133987319638, 5.896788302, 4.7549735352920388, -0.007260542168267145 },
    { -10.0, 1.00, 10.9, true, 98, 0.26945189590379115, 0.33203915431767983, 34.071558750535601, -1337.889648362139, 5.4528312470000007, 3.4759379975872768, -0.036691417654438271 },
    { -35.0, 0.00, 1.1, false, 0, 0, 0.035565588200778459, -31.478884560895292, -55.039215208101979, 2.7111017722500055, 4.1517231411070474, 0.48747539740727258 },
    { -6.0, 0.80, 7.3, true, 62, 0.14782353416847438, 0.6214721696978176, 0.30272405397957508, -2.5599166224343217, 5.9009428010000002, 1.6780517297913438, -0.012907019407045556 },
    { -48.0, 0.60, 3.4, true, 23, 0, 0.0056929325389150119, 31697.836204616397, -5097834.3097441141, 5.906031273, 32.162781072125398, -0.020494913179467021 },
    { 6.0, 0.20, 1.5, true, 4, 0, 3.6114247900936718, -0.020470474055911379, 0.0018447081889859894, 3.6114247900936718, 0.023690516055663746, 0.54481039682350796 },
    { 18.0, 0.00, 10.9, true, 98, 0, 15.886564694485632, -0.0036356237493922706, 0.00011233274177629656, 15.886564694485632, -10.157061948091222, 0.35829327009257927 },
    { 18.0, 1.00, 2.0, false, 9, 0, 8.3404464646049572, 0.0059751588217793975, -0.00075794576558575614, 8.3404464646049572, -4.206099012130049, 0.73402393372821206 },
    { 12.0, 0.50, 5.5, true, 44, 0, 6.0711343509408326, -0.0080472498193206767, 2.0741516438491466e-05, 6.0711343509408326, -2.8338262303390991, 0.39913185041898425 },
    { 9.0, 0.00, 1.1, true, 0, 0, 5.6367658625289074, -0.003690579921953761, 0.00027868610462028449, 5.6367658625289074, 2.5168794429323995, 0.81000623403766958 },
};

TEST (ModelCurve, CoefficientsMatchReferenceFormulas)
{
    for (const auto& c : modelShapeCases)
    {
        const auto what = describe (c.thresholdDb, c.knee, c.ratio, c.flag);
        // The threshold is turned from dB into linear amplitude, as the constructor takes it; 0 dB
        // gives 1.0.
        const ModelCurve curve (std::pow (10.0, c.thresholdDb / 20.0), c.knee, c.ratio, c.flag);
        EXPECT_EQ (c.row, curve.getRow()) << what;
        // Segment positions are held to 1e-12, and the polynomial and tail coefficients to 1e-9.
        expectRelative (c.kneeStart, curve.getKneeStart(), 1e-12, what + ": knee start");
        expectRelative (c.kneeEnd, curve.getKneeEnd(), 1e-12, what + ": knee end");
        expectRelative (c.k3, curve.getK3(), 1e-9, what + ": k3");
        expectRelative (c.k4, curve.getK4(), 1e-9, what + ": k4");
        expectRelative (c.tailStart, curve.getTailStart(), 1e-12, what + ": tail start");
        expectRelative (c.tailOffset, curve.getTailOffset(), 1e-9, what + ": tail offset");
        expectRelative (c.tailConstant, curve.getTailConstant(), 1e-9, what + ": tail constant");
    }
}

struct GainCase
{
    double thresholdDb, knee, ratio;
    bool flag;
    double level, gain;
};

// Expected gains for each setting across levels, from 0.01 up to 30 or beyond. Some expected gains
// exceed 1 (the -48 dB case just past the knee) or fall below 0 (level 30 at -10 dB and -48 dB).
// The table records the curve as it is.
const GainCase modelGainCases[] =
{
    { 0.0, 0.50, 4.0, true, 0.01, 0.99998787120591315 },
    { 0.0, 0.50, 4.0, true, 0.10000000000000001, 0.99878886767599884 },
    { 0.0, 0.50, 4.0, true, 0.29999999999999999, 0.98913475077776991 },
    { 0.0, 0.50, 4.0, true, 0.90000000000000002, 0.90315618273198839 },
    { 0.0, 0.50, 4.0, true, 1, 0.8806338522888868 },
    { 0.0, 0.50, 4.0, true, 1.02, 0.87585185251936748 },
    { 0.0, 0.50, 4.0, true, 1.5, 0.73361002351124427 },
    { 0.0, 0.50, 4.0, true, 2.5, 0.50473439889375182 },
    { 0.0, 0.50, 4.0, true, 3, 0.43749183333333302 },
    { 0.0, 0.50, 4.0, true, 4, 0.35429361374999635 },
    { 0.0, 0.50, 4.0, true, 5, 0.29818365840002342 },
    { 0.0, 0.50, 4.0, true, 5.7999999999999998, 0.26842465968309953 },
    { 0.0, 0.50, 4.0, true, 8, 0.21325887103637733 },
    { 0.0, 0.50, 4.0, true, 12, 0.16747334892478277 },
    { 0.0, 0.50, 4.0, true, 30, 0.11478779658547866 },
    { -20.0, 0.30, 2.5, true, 0.01, 0.9982779512532447 },
    { -20.0, 0.30, 2.5, true, 0.029999999999999999, 0.98524340245637787 },
    { -20.0, 0.30, 2.5, true, 0.090000000000000011, 0.88722033389113497 },
    { -20.0, 0.30, 2.5, true, 0.10000000000000001, 0.86488718418323962 },
    { -20.0, 0.30, 2.5, true, 0.10200000000000001, 0.86028619482505719 },
    { -20.0, 0.30, 2.5, true, 0.15000000000000002, 0.74236123798574838 },
    { -20.0, 0.30, 2.5, true, 0.25, 0.56608767487794187 },
    { -20.0, 0.30, 2.5, true, 0.40000000000000002, 0.43932344075743535 },
    { -20.0, 0.30, 2.5, true, 1, 0.25060945790373063 },
    { -20.0, 0.30, 2.5, true, 1.2000000000000002, 0.22382640074194338 },
    { -20.0, 0.30, 2.5, true, 3, 0.12971246761235405 },
    { -20.0, 0.30, 2.5, true, 5, 0.095468226375223911 },
    { -20.0, 0.30, 2.5, true, 5.7999999999999998, 0.08765960165691826 },
    { -20.0, 0.30, 2.5, true, 8, 0.071140247706606083 },
    { -20.0, 0.30, 2.5, true, 30, 0.021512318181764401 },
    { -20.0, 0.30, 2.5, false, 0.01, 0.9982779512532447 },
    { -20.0, 0.30, 2.5, false, 0.029999999999999999, 0.98524340245637787 },
    { -20.0, 0.30, 2.5, false, 0.090000000000000011, 0.88722033389113497 },
    { -20.0, 0.30, 2.5, false, 0.10000000000000001, 0.86488718418323962 },
    { -20.0, 0.30, 2.5, false, 0.10200000000000001, 0.86028619482505719 },
    { -20.0, 0.30, 2.5, false, 0.15000000000000002, 0.74236123798574838 },
    { -20.0, 0.30, 2.5, false, 0.25, 0.56608767487794187 },
    { -20.0, 0.30, 2.5, false, 0.40000000000000002, 0.43932344075743535 },
    { -20.0, 0.30, 2.5, false, 1, 0.25060945790373063 },
    { -20.0, 0.30, 2.5, false, 1.2000000000000002, 0.22382640074194338 },
    { -20.0, 0.30, 2.5, false, 3, 0.12971246761235405 },
    { -20.0, 0.30, 2.5, false, 5, 0.095468226375223911 },
    { -20.0, 0.30, 2.5, false, 5.7999999999999998, 0.08765960165691826 },
    { -20.0, 0.30, 2.5, false, 8, 0.071140247706606083 },
    { -20.0, 0.30, 2.5, false, 30, 0.021512318181764401 },
    { -10.0, 1.00, 10.9, true, 0.01, 1 },
    { -10.0, 1.00, 10.9, true, 0.094868329805051374, 1 },
    { -10.0, 1.00, 10.9, true, 0.10000000000000001, 1 },
    { -10.0, 1.00, 10.9, true, 0.28460498941515416, 1.0001686902077005 },
    { -10.0, 1.00, 10.9, true, 0.32255232133717471, 0.98283853143060074 },
    { -10.0, 1.00, 10.9, true, 0.47434164902525688, 0.70506214230866415 },
    { -10.0, 1.00, 10.9, true, 0.79056941504209488, 0.43778194856007324 },
    { -10.0, 1.00, 10.9, true, 1, 0.34969723277682091 },
    { -10.0, 1.00, 10.9, true, 1.2649110640673518, 0.28111292056870041 },
    { -10.0, 1.00, 10.9, true, 3, 0.12909411470502682 },
    { -10.0, 1.00, 10.9, true, 3.7947331922020551, 0.10468795293670921 },
    { -10.0, 1.00, 10.9, true, 5, 0.081152455637520188 },
    { -10.0, 1.00, 10.9, true, 5.7999999999999998, 0.071114391338690561 },
    { -10.0, 1.00, 10.9, true, 8, 0.050447428879086209 },
    { -10.0, 1.00, 10.9, true, 30, -0.0068192151168402736 },
    { -35.0, 0.00, 1.1, false, 0.0053348382301167683, 0.99909573851646583 },
    { -35.0, 0.00, 1.1, false, 0.01, 0.9967970723287024 },
    { -35.0, 0.00, 1.1, false, 0.016004514690350306, 0.99171122563763492 },
    { -35.0, 0.00, 1.1, false, 0.018138449982397015, 0.98931488833273906 },
    { -35.0, 0.00, 1.1, false, 0.026674191150583844, 0.97655779063077119 },
    { -35.0, 0.00, 1.1, false, 0.044456985250973073, 0.9243097554987727 },
    { -35.0, 0.00, 1.1, false, 0.071131176401556917, 0.87156470577014111 },
    { -35.0, 0.00, 1.1, false, 0.10000000000000001, 0.8431426911975568 },
    { -35.0, 0.00, 1.1, false, 0.21339352920467075, 0.79320453336762042 },
    { -35.0, 0.00, 1.1, false, 1, 0.69320843907464957 },
    { -35.0, 0.00, 1.1, false, 3, 0.62730183926883565 },
    { -35.0, 0.00, 1.1, false, 5, 0.59674443719151515 },
    { -35.0, 0.00, 1.1, false, 5.7999999999999998, 0.5879605079575605 },
    { -35.0, 0.00, 1.1, false, 8, 0.56976825319306512 },
    { -35.0, 0.00, 1.1, false, 30, 0.51675649680797431 },
    { -6.0, 0.80, 7.3, true, 0.01, 1 },
    { -6.0, 0.80, 7.3, true, 0.10000000000000001, 1 },
    { -6.0, 0.80, 7.3, true, 0.15035617008818167, 1.000000032006765 },
    { -6.0, 0.80, 7.3, true, 0.45106851026454503, 0.97072402756937504 },
    { -6.0, 0.80, 7.3, true, 0.51121097829981765, 0.94109726978896846 },
    { -6.0, 0.80, 7.3, true, 0.75178085044090837, 0.71123920528178408 },
    { -6.0, 0.80, 7.3, true, 1, 0.54837376527104531 },
    { -6.0, 0.80, 7.3, true, 1.2529680840681805, 0.44909214868989322 },
    { -6.0, 0.80, 7.3, true, 2.004748934509089, 0.30379792168886766 },
    { -6.0, 0.80, 7.3, true, 3, 0.21272287954809141 },
    { -6.0, 0.80, 7.3, true, 5, 0.13684267536741573 },
    { -6.0, 0.80, 7.3, true, 5.7999999999999998, 0.12140484572778927 },
    { -6.0, 0.80, 7.3, true, 6.0142468035272669, 0.11709313538005423 },
    { -6.0, 0.80, 7.3, true, 8, 0.090419562008278179 },
    { -6.0, 0.80, 7.3, true, 30, 0.018660578516268615 },
    { -48.0, 0.60, 3.4, true, 0.0011943215116604919, 1.0365293231383739 },
    { -48.0, 0.60, 3.4, true, 0.0035829645349814763, 1.1724412307097036 },
    { -48.0, 0.60, 3.4, true, 0.0040606931396456733, 1.1813336218379693 },
    { -48.0, 0.60, 3.4, true, 0.0059716075583024601, 1.0378799771995559 },
    { -48.0, 0.60, 3.4, true, 0.0099526792638374335, 0.63857288958054481 },
    { -48.0, 0.60, 3.4, true, 0.01, 0.63573750069319901 },
    { -48.0, 0.60, 3.4, true, 0.015924286822139894, 0.41375557945339181 },
    { -48.0, 0.60, 3.4, true, 0.047772860466419681, 0.16260957842238061 },
    { -48.0, 0.60, 3.4, true, 0.10000000000000001, 0.094855568512908883 },
    { -48.0, 0.60, 3.4, true, 1, 0.020159923874311855 },
    { -48.0, 0.60, 3.4, true, 3, 0.0092905320016669676 },
    { -48.0, 0.60, 3.4, true, 5, 0.0064780324155003215 },
    { -48.0, 0.60, 3.4, true, 5.7999999999999998, 0.0058672696212577523 },
    { -48.0, 0.60, 3.4, true, 8, 0.0044037609986028008 },
    { -48.0, 0.60, 3.4, true, 30, -0.0044081168239478961 },
    { 6.0, 0.20, 1.5, true, 0.01, 0.99999795479730258 },
    { 6.0, 0.20, 1.5, true, 0.10000000000000001, 0.99979713996762987 },
    { 6.0, 0.20, 1.5, true, 0.59857869449066381, 0.99306113377016259 },
    { 6.0, 0.20, 1.5, true, 1, 0.98137423413307456 },
    { 6.0, 0.20, 1.5, true, 1.7957360834719915, 0.94467158039624888 },
    { 6.0, 0.20, 1.5, true, 2.0351675612682572, 0.93076312130746919 },
    { 6.0, 0.20, 1.5, true, 2.9928934724533192, 0.86609154683620782 },
    { 6.0, 0.20, 1.5, true, 3, 0.86557285459941935 },
    { 6.0, 0.20, 1.5, true, 4.9881557874221985, 0.74433766471000951 },
    { 6.0, 0.20, 1.5, true, 5, 0.74386724493228584 },
    { 6.0, 0.20, 1.5, true, 5.7999999999999998, 0.71652281822417185 },
    { 6.0, 0.20, 1.5, true, 7.9810492598755181, 0.66973638167648475 },
    { 6.0, 0.20, 1.5, true, 8, 0.66944132544656088 },
    { 6.0, 0.20, 1.5, true, 23.943147779626553, 0.58653471555353243 },
    { 6.0, 0.20, 1.5, true, 30, 0.57811742813150901 },
    { 18.0, 0.00, 10.9, true, 0.01, 0.99999963654995783 },
    { 18.0, 0.00, 10.9, true, 0.10000000000000001, 0.9999637560952479 },
    { 18.0, 0.00, 10.9, true, 1, 0.99647670899238405 },
    { 18.0, 0.00, 10.9, true, 2.3829847041728445, 0.98087478131659789 },
    { 18.0, 0.00, 10.9, true, 3, 0.97031237028342954 },
    { 18.0, 0.00, 10.9, true, 5, 0.9231509989872303 },
    { 18.0, 0.00, 10.9, true, 5.7999999999999998, 0.8996150829839008 },
    { 18.0, 0.00, 10.9, true, 7.1489541125185347, 0.85523470359234299 },
    { 18.0, 0.00, 10.9, true, 8, 0.82483444382835858 },
    { 18.0, 0.00, 10.9, true, 8.1021479941876731, 0.82108592873302366 },
    { 18.0, 0.00, 10.9, true, 11.914923520864225, 0.67387882037584634 },
    { 18.0, 0.00, 10.9, true, 19.858205868107039, 0.46137389730982498 },
    { 18.0, 0.00, 10.9, true, 30, 0.40868903292689429 },
    { 18.0, 0.00, 10.9, true, 31.773129388971263, 0.40455515388504065 },
    { 18.0, 0.00, 10.9, true, 95.319388166913797, 0.37003555150267747 },
    { 18.0, 1.00, 2.0, false, 0.01, 1.0000005967579364 },
    { 18.0, 1.00, 2.0, false, 0.10000000000000001, 1.0000589936424522 },
    { 18.0, 1.00, 2.0, false, 1, 1.0052172130561936 },
    { 18.0, 1.00, 2.0, false, 2.3829847041728445, 1.0236740690670134 },
    { 18.0, 1.00, 2.0, false, 3, 1.033311893725199 },
    { 18.0, 1.00, 2.0, false, 5, 1.0546357498462655 },
    { 18.0, 1.00, 2.0, false, 5.7999999999999998, 1.0531200285496909 },
    { 18.0, 1.00, 2.0, false, 7.1489541125185347, 1.028448469237313 },
    { 18.0, 1.00, 2.0, false, 8, 0.9943419326139743 },
    { 18.0, 1.00, 2.0, false, 8.1021479941876731, 0.98911412623484363 },
    { 18.0, 1.00, 2.0, false, 11.914923520864225, 0.86374539759951818 },
    { 18.0, 1.00, 2.0, false, 19.858205868107039, 0.79791309633114527 },
    { 18.0, 1.00, 2.0, false, 30, 0.77279278844585508 },
    { 18.0, 1.00, 2.0, false, 31.773129388971263, 0.77029915040298635 },
    { 18.0, 1.00, 2.0, false, 95.319388166913797, 0.74499928111470792 },
    { 12.0, 0.50, 5.5, true, 0.01, 0.99999919529575954 },
    { 12.0, 0.50, 5.5, true, 0.10000000000000001, 0.99991954824332319 },
    { 12.0, 0.50, 5.5, true, 1, 0.99197349169711779 },
    { 12.0, 0.50, 5.5, true, 1.1943215116604917, 0.9885567066217501 },
    { 12.0, 0.50, 5.5, true, 3, 0.92813477256995314 },
    { 12.0, 0.50, 5.5, true, 3.5829645349814752, 0.89764638838539124 },
    { 12.0, 0.50, 5.5, true, 4.0606931396456716, 0.86869586092186357 },
    { 12.0, 0.50, 5.5, true, 5, 0.80141144407179454 },
    { 12.0, 0.50, 5.5, true, 5.7999999999999998, 0.73333743483339942 },
    { 12.0, 0.50, 5.5, true, 5.9716075583024582, 0.71745115881953303 },
    { 12.0, 0.50, 5.5, true, 8, 0.592698703681382 },
    { 12.0, 0.50, 5.5, true, 9.95267926383743, 0.5396039173789875 },
    { 12.0, 0.50, 5.5, true, 15.924286822139889, 0.47552335650749805 },
    { 12.0, 0.50, 5.5, true, 30, 0.43594233423900591 },
    { 12.0, 0.50, 5.5, true, 47.772860466419665, 0.42138422003482084 },
    { 9.0, 0.00, 1.1, true, 0.01, 0.99999963122069391 },
    { 9.0, 0.00, 1.1, true, 0.10000000000000001, 0.99996337288688508 },
    { 9.0, 0.00, 1.1, true, 0.84551487937933612, 0.99753007447676545 },
    { 9.0, 0.00, 1.1, true, 1, 0.99658810618266658 },
    { 9.0, 0.00, 1.1, true, 2.5365446381380083, 0.9808028265918014 },
    { 9.0, 0.00, 1.1, true, 2.874750589889743, 0.97612122452988148 },
    { 9.0, 0.00, 1.1, true, 3, 0.97430930552716388 },
    { 9.0, 0.00, 1.1, true, 4.2275743968966806, 0.95509717470198185 },
    { 9.0, 0.00, 1.1, true, 5, 0.94257126502869149 },
    { 9.0, 0.00, 1.1, true, 5.7999999999999998, 0.93024363880729022 },
    { 9.0, 0.00, 1.1, true, 7.0459573281611343, 0.91457771464923787 },
    { 9.0, 0.00, 1.1, true, 8, 0.90509147347835028 },
    { 9.0, 0.00, 1.1, true, 11.273531725057815, 0.88252038809865674 },
    { 9.0, 0.00, 1.1, true, 30, 0.84075949256467597 },
    { 9.0, 0.00, 1.1, true, 33.820595175173445, 0.83752603310212437 },
};

TEST (ModelCurve, GainsMatchReferenceFormulas)
{
    for (const auto& c : modelGainCases)
    {
        const ModelCurve curve (std::pow (10.0, c.thresholdDb / 20.0), c.knee, c.ratio, c.flag);
        expectRelative (c.gain, curve.gain (c.level), 1e-9,
                        describe (c.thresholdDb, c.knee, c.ratio, c.flag) + ", level " + std::to_string (c.level));
    }
}

// Threshold 1, knee 0.5, ratio 4, worked through by hand on the voiced 4.0 row.
TEST (ModelCurve, UnityThresholdRatioFour)
{
    // The flag makes no difference here, because the knee-start formula is negative and the start
    // is held at 0 either way.
    for (bool flag : { true, false })
    {
        const ModelCurve curve (1.0, 0.5, 4.0, flag);
        // A threshold of 1 gives a scale of exactly 1.
        EXPECT_DOUBLE_EQ (1.0, curve.getScale());
        EXPECT_EQ (29, curve.getRow());
        EXPECT_DOUBLE_EQ (1.525, curve.getKneeEnd());
        EXPECT_EQ (0.0, curve.getKneeStart()) << "the knee-start formula is negative here";
        EXPECT_NEAR (-0.121307353, curve.getK3(), 1e-9);
        EXPECT_NEAR (0.00194120521, curve.getK4(), 1e-11);
        EXPECT_NEAR (5.89300556, curve.getTailStart(), 1e-8);
        EXPECT_NEAR (-0.441555502, curve.getTailOffset(), 1e-9);
        EXPECT_NEAR (0.080956517, curve.getTailConstant(), 1e-9);

        // The gain at level 1.0 agrees with the reference table's value for this setting,
        // 0.8806338522888868.
        const struct { double level, gain; } points[] =
            { { 0.5, 0.969915812 }, { 1.0, 0.880633852 }, { 2.0, 0.596988949 }, { 4.0, 0.354293614 }, { 20.0, 0.132085327 } };
        for (const auto& p : points)
            EXPECT_NEAR (p.gain, curve.gain (p.level), 1e-9) << "level " << p.level << (flag ? " flag on" : " flag off");
    }
}

TEST (ModelCurve, NarrowKneeStartsAboveSilenceWithTheFlag)
{
    // -10 dB is about 0.316 linear. With the flag on, the knee starts at 0.2695, so a level of
    // 0.2694, just below it, must give exactly 1.
    const ModelCurve curve (decibelsToGain (-10.0), 1.0, 10.9, true);
    EXPECT_NEAR (0.269451896, curve.getKneeStart(), 1e-9);
    EXPECT_NEAR (0.332039154, curve.getKneeEnd(), 1e-9);
    EXPECT_EQ (1.0, curve.gain (0.2694));

    const ModelCurve fromSilence (decibelsToGain (-10.0), 1.0, 10.9, false);
    EXPECT_EQ (0.0, fromSilence.getKneeStart());
    EXPECT_NE (1.0, fromSilence.gain (0.2694)) << "without the flag the knee bends from silence";
}

TEST (ModelCurve, RatiosSelectTheRowBelow)
{
    // The row is floor(ratio × 10) - 11, capped at 98. So 4.05 and 4.09 fall to row 29 and use the
    // inverse ratio 0.25, while 12 and 100 clamp to row 98 and use 1/10.9.
    const struct { double ratio; int row; double inverse; } cases[] =
    {
        { 1.1, 0, 1.0 / 1.1 }, { 4.0, 29, 0.25 }, { 4.05, 29, 0.25 }, { 4.09, 29, 0.25 }, { 4.1, 30, 1.0 / 4.1 },
        { 10.0, 89, 0.1 }, { 10.9, 98, 1.0 / 10.9 }, { 12.0, 98, 1.0 / 10.9 }, { 100.0, 98, 1.0 / 10.9 },
    };
    for (const auto& c : cases)
    {
        const ModelCurve curve (0.5, 0.5, c.ratio, true);
        EXPECT_EQ (c.row, curve.getRow()) << "ratio " << c.ratio;
        EXPECT_DOUBLE_EQ (c.inverse, curve.getInverseRatio()) << "ratio " << c.ratio;
    }

    // 4.05 and 4.0 are the same curve at every level.
    const ModelCurve a (0.3, 0.4, 4.0, true), b (0.3, 0.4, 4.05, true);
    for (double x : { 0.1, 0.4, 1.0, 3.0, 5.95, 9.0 })
        EXPECT_EQ (a.gain (x), b.gain (x)) << "level " << x;
}

TEST (ModelCurve, RatioBelowTheTableIsUnity)
{
    // Ratios below the table's first row (1.1) give exactly 1 at every level, 0 and 100 included.
    for (double ratio : { 1.0, 1.05, 1.0999 })
        for (double x : { 0.0, 1e-6, 0.1, 1.0, 5.0, 100.0 })
            EXPECT_EQ (1.0, ModelCurve (0.1, 0.5, ratio, true).gain (x)) << "ratio " << ratio << ", level " << x;
}

TEST (StaticCurves, SilenceAndLevelsBelowTheKneeGiveExactlyUnity)
{
    for (double thresholdDb : { -48.0, -20.0, 0.0, 18.0 })
    {
        const double t = decibelsToGain (thresholdDb);
        const ModelCurve model (t, 1.0, 6.0, true);
        // Knee 1.0 and ratio 6 for both curve kinds, at thresholds from -48 dB to +18 dB.
        const PowerCurve power (t, 1.0, 6.0);
        EXPECT_EQ (1.0, model.gain (0.0)) << thresholdDb;
        EXPECT_EQ (1.0, power.gain (0.0)) << thresholdDb;
        // The knee start must be positive, so the check at the knee start tests a real level
        // rather than silence a second time.
        EXPECT_GT (model.getKneeStart(), 0.0) << thresholdDb;
        EXPECT_EQ (1.0, model.gain (model.getKneeStart())) << thresholdDb;
        EXPECT_EQ (1.0, model.gain (0.5 * model.getKneeStart())) << thresholdDb;
        EXPECT_EQ (1.0, power.gain (power.getKneeStart())) << thresholdDb;
        EXPECT_EQ (1.0, power.gain (0.5 * power.getKneeStart())) << thresholdDb;
    }
}

// The gains are at level multiples 0.5, 1, 1.1 and 3 of the threshold T, in that order.
struct PowerCase
{
    double thresholdDb, knee, ratio;
    double kneeStart, kneeEnd, k3, k4;
    double gains[4];    // at 0.5 T, T, 1.1 T, 3 T
};

// Above the knee, the expected gain is (x/T)^(1 - ratio). At 3T with ratio 4 that is 3^-3 = 1/27 ≈
// 0.037037; with ratio 2.5 it is 3^-1.5 ≈ 0.19245; with ratio 1.1 it is 3^-0.1 ≈ 0.89596.
const PowerCase powerCases[] =
{
    { 0.0, 0.50, 4.0, 0.18906030730894963, 1.2107802963256837, 0.054728218151103201, -0.53867245167741096, { 0.99321986539014928, 0.79622742712834216, 0.70040628472321831, 0.037037037037037035 } },
    { -20.0, 0.30, 2.5, 0, 0.14008918380737306, -14.574612890572345, -40.326780673285157, { 0.95852262018940848, 0.81392709042099143, 0.76997223894793199, 0.19245008972987521 } },
    { -10.0, 1.00, 10.9, 0.28697057633176232, 0.32087210800443944, 3145.5308753440077, -125433.93545982172, { 1, 0.9584769813858306, 0.38923547665482666, 1.8901643957288082e-05 } },
    { -40.0, 0.00, 1.1, 0.0097422997231145954, 0.0101, -89345.885375933169, -363793661.11253357, { 1, 0.99968665512693722, 0.99051425821452177, 0.89595845984076206 } },
    { 18.0, 0.70, 6.0, 3.6193899388386601, 8.8803938577503061, 0.014613578260775912, -0.0077323208713273106, { 1.000130847148027, 0.80846523748537735, 0.61695813182576775, 0.0041152263374485566 } },
};

TEST (PowerCurve, MatchesReferenceFormulas)
{
    for (const auto& c : powerCases)
    {
        const auto what = describe (c.thresholdDb, c.knee, c.ratio, true);
        const double t = std::pow (10.0, c.thresholdDb / 20.0);
        const PowerCurve curve (t, c.knee, c.ratio);
        // The knee width comes out of a bisection to 1e-5 of the threshold; both sides run the same one.
        expectRelative (c.kneeStart, curve.getKneeStart(), 1e-9, what + ": knee start");
        expectRelative (c.kneeEnd, curve.getKneeEnd(), 1e-9, what + ": knee end");
        // The polynomial coefficients get a looser tolerance, 1e-7, than the knee positions.
        expectRelative (c.k3, curve.getK3(), 1e-7, what + ": k3");
        expectRelative (c.k4, curve.getK4(), 1e-7, what + ": k4");
        const double factors[] = { 0.5, 1.0, 1.1, 3.0 };
        for (int i = 0; i < 4; ++i)
            expectRelative (c.gains[i], curve.gain (factors[i] * t), 1e-9, what + ", level factor " + std::to_string (factors[i]));
    }
}

TEST (PowerCurve, UnityThresholdRatioFour)
{
    const PowerCurve curve (1.0, 0.5, 4.0);
    // The knee reaches about 0.2108 above the threshold of 1.
    EXPECT_NEAR (0.210780296, curve.getKneeEnd() - 1.0, 1e-8);
    EXPECT_NEAR (0.189060307, curve.getKneeStart(), 1e-8);
    EXPECT_NEAR (1.2107803, curve.getKneeEnd(), 1e-7);
    // 1.5 is past the knee end of about 1.2108, so the gain is the exact power law 1.5^(1-4) =
    // 1/3.375.
    EXPECT_DOUBLE_EQ (1.0 / (1.5 * 1.5 * 1.5), curve.gain (1.5));
    EXPECT_EQ (1.0, curve.getThreshold());
    EXPECT_EQ (4.0, curve.getRatio());
}

TEST (PowerCurve, FeedbackOutputAtTheThresholdMatchesTheModel)
{
    // In feedback an input at T settles where the power curve's gain at the output level equals the
    // model's gain d at T, so the output equals the model's feed-forward output e = d·T.
    int searched = 0;
    for (double thresholdDb : { -40.0, -20.0, -6.0, 0.0, 12.0, 18.0 })
        for (double ratio : { 1.5, 3.0, 8.0 })
        {
            const double t = decibelsToGain (thresholdDb);
            const double d = ModelCurve (t, 0.5, ratio, true).gain (t);
            const PowerCurve power (t, 0.5, ratio);
            const double width = power.getKneeEnd() - t;
            // Widths of 1% of T or less are skipped. The 1.0000001 factor keeps a width that
            // rounds to exactly 1% out as well.
            if (width > 0.01 * t * 1.0000001)
            {
                // kneeGain, given the output level d·T, must give back the model's gain d, to
                // within 1e-4.
                EXPECT_NEAR (d, PowerCurve::kneeGain (width, ratio, t, d * t), 1e-4)
                    << describe (thresholdDb, 0.5, ratio, true);
                ++searched;
            }
        }
    // At least 11 of the 18 threshold and ratio settings must have gone through this check.
    EXPECT_GT (searched, 10) << "most of these settings fit the knee width by the search";
}

// A knee ending beyond the table's fitted range (side channel thresholds up to +18 dB in Sum Diff)
// must not read the extrapolated polynomial, which turns negative there and would mute the channel.
TEST (ModelCurve, HighThresholdsKeepGainsPositiveAndFalling)
{
    // Eleven thresholds from +3 dB to +18 dB, with every third table row and both flag settings.
    for (double thresholdDb = 3.0; thresholdDb <= 18.0; thresholdDb += 1.5)
        for (double knee : { 0.0, 0.25, 0.5, 0.75, 1.0 })
            for (int row = 0; row < ratioTableRowCount; row += 3)
                for (bool flag : { true, false })
                {
                    const double t = decibelsToGain (thresholdDb);
                    // Row 0 gives ratio 1.1, and each row adds 0.1.
                    const double ratio = (11 + row) / 10.0;
                    const ModelCurve curve (t, knee, ratio, flag);
                    const auto what = describe (thresholdDb, knee, ratio, flag);
                    const double e = curve.getKneeEnd();

                    // xmax is taken as the upper end of the row's fitted range; the exact
                    // power-law check applies only when the knee ends past it.
                    if (e > ratioTable[curve.getRow()].xmax)
                    {
                        // The knee lands on the exact power law.
                        const double rq = std::floor (ratio * 10.0 + 1e-9) / 10.0;
                        EXPECT_NEAR (std::pow (e / t, 1.0 / rq - 1.0), curve.gain (e), 1e-10) << what;
                    }

                    // Continuous where the knee hands over, then positive and never rising.
                    EXPECT_NEAR (curve.gain (e * (1.0 - 1e-9)), curve.gain (e), 1e-6) << what;
                    double previous = curve.gain (e);
                    // Steps of 5% from the knee end up to 1e4; the 1e-15 slack below absorbs
                    // rounding between neighbouring levels.
                    for (double x = e; x < 1e4; x *= 1.05)
                    {
                        const double g = curve.gain (x);
                        ASSERT_GT (g, 0.0) << what << ", level " << x;
                        ASSERT_LE (g, 1.0) << what << ", level " << x;
                        ASSERT_LE (g, previous + 1e-15) << what << ", level " << x;
                        previous = g;
                    }
                }
}

// Above the knee, across every threshold the product can set (-66 dB: -48 dB and the width
// threshold's -18 dB, up to +18 dB), the curve never rises; from -27 dB up it also stays in (0, 1]
// up to +20 dBFS (lower thresholds meet the model's low-level ripple, which lifts the gain above
// unity just past the knee, and the tail may cross zero at extreme levels: the channel floors it).
TEST (ModelCurve, NeverRisesAboveTheKneeForAnyThreshold)
{
    // Twenty-nine thresholds from -66 dB to +18 dB, every second row, four knees and both flags.
    for (double thresholdDb = -66.0; thresholdDb <= 18.0; thresholdDb += 3.0)
        for (double knee : { 0.0, 0.4, 0.8, 1.0 })
            for (int row = 0; row < ratioTableRowCount; row += 2)
                for (bool flag : { true, false })
                {
                    const double ratio = (11 + row) / 10.0;
                    const ModelCurve curve (decibelsToGain (thresholdDb), knee, ratio, flag);
                    const auto what = describe (thresholdDb, knee, ratio, flag);
                    double previous = curve.gain (curve.getKneeEnd());
                    // Steps of 2% from the knee end up to 10, which is +20 dBFS.
                    for (double x = curve.getKneeEnd(); x <= 10.0; x *= 1.02)
                    {
                        const double g = curve.gain (x);
                        ASSERT_LE (g, previous + 1e-15) << what << ", level " << x;
                        // The (0, 1] bounds are checked only from -27 dB up; below that, the curve
                        // is checked only for never rising.
                        if (thresholdDb >= -27.0)
                        {
                            ASSERT_GT (g, 0.0) << what << ", level " << x;
                            ASSERT_LE (g, 1.0) << what << ", level " << x;
                        }
                        previous = g;
                    }
                }
}

// The block form pairs levels up: every level, whether its neighbour lies in the same segment
// or not, odd counts and the unity ratio included, must get 1 - gain bit for bit.
TEST (ModelCurve, BlockReductionsMatchTheSingleGainBitForBit)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();

    for (const double ratio : { 1.0, 4.0, 10.9 })
    {
        const ModelCurve curve (decibelsToGain (-20.0), 0.5, ratio, true);
        // Besides the sweep, the levels include zero, a negative level, NaN and the three segment
        // boundaries, so every branch of gain() is hit.
        std::vector<double> levels { 0.0, -0.5, nan, curve.getKneeStart(), curve.getKneeEnd(), curve.getTailStart() };

        // A sweep across every segment in small steps, so neighbours mostly share one and
        // sometimes straddle a boundary.
        for (double x = 1e-4; x < 4.0 * curve.getTailStart() + 1.0; x *= 1.07)
            levels.push_back (x);

        // All levels, one fewer (so the pairing meets an odd count) and a single level.
        for (const int count : { static_cast<int> (levels.size()), static_cast<int> (levels.size()) - 1, 1 })
        {
            std::vector<double> out (static_cast<size_t> (count));
            curve.reductions (levels.data(), out.data(), count);

            for (int i = 0; i < count; ++i)
            {
                const double expected = 1.0 - curve.gain (levels[static_cast<size_t> (i)]);
                // memcmp compares the bits, so a NaN reduction counts as matching a NaN
                // expectation (where EXPECT_EQ would always fail), and +0 and -0 count as
                // different.
                EXPECT_EQ (std::memcmp (&expected, &out[static_cast<size_t> (i)], sizeof (double)), 0)
                    << "ratio " << ratio << ", level " << levels[static_cast<size_t> (i)];
            }
        }
    }
}

} // namespace
} // namespace kavor
