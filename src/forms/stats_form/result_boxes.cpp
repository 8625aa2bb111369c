#include "forms/stats_form/result_boxes.h"

namespace tarvel::stats_form {

namespace {

template <typename Form, typename Box>
std::vector<std::pair<std::string, Box*>> boxesOf(Form& f) {
    std::vector<std::pair<std::string, Box*>> boxes;
    auto array = [&](const char* name, auto& arr) {
        for (std::size_t i = 0; i < arr.size(); ++i)
            boxes.emplace_back(std::string(name) + "(" + std::to_string(i) + ")", &arr[i]);
    };
    auto one = [&](const char* name, Box& box) { boxes.emplace_back(name, &box); };
    array("txtNum", f.txtNum);
    array("txtMin", f.txtMin);
    array("txtMax", f.txtMax);
    array("txtAvg", f.txtAvg);
    array("txtStDev", f.txtStDev);
    array("txtProb", f.txtProb);
    array("txt95", f.txt95);
    array("txt05", f.txt05);
    one("txtNormSkewness", f.txtNormSkewness);
    one("txtNormKurtosis", f.txtNormKurtosis);
    one("txtNormTest", f.txtNormTest);
    one("txtNormpValue", f.txtNormpValue);
    one("txtNormSkewness2", f.txtNormSkewness2);
    one("txtNormKurtosis2", f.txtNormKurtosis2);
    one("txtNormTest2", f.txtNormTest2);
    one("txtNormpValue2", f.txtNormpValue2);
    one("txtChiSqr", f.txtChiSqr);
    one("txtdFChi", f.txtdFChi);
    one("txtPChi", f.txtPChi);
    one("txtMeansTest", f.txtMeansTest);
    one("txtMeansdF", f.txtMeansdF);
    one("txtMeanspValue", f.txtMeanspValue);
    one("txtMediansTest", f.txtMediansTest);
    one("txtMediansdF", f.txtMediansdF);
    one("txtMedianspValue", f.txtMedianspValue);
    one("txtVarianceTest", f.txtVarianceTest);
    one("txtVariancedF1", f.txtVariancedF1);
    one("txtVariancedF2", f.txtVariancedF2);
    one("txtVariancepValue", f.txtVariancepValue);
    one("txtTs1", f.txtTs1);
    one("txtdF1", f.txtdF1);
    one("txtPvalue1", f.txtPvalue1);
    one("txtTs2", f.txtTs2);
    one("txtdF2", f.txtdF2);
    one("txtpValue2", f.txtpValue2);
    one("txtTs1_2", f.txtTs1_2);
    one("txtdF1_2", f.txtdF1_2);
    one("txtpValue1_2", f.txtpValue1_2);
    array("txtSlope", f.txtSlope);
    array("txtInt", f.txtInt);
    one("txtHistMin", f.txtHistMin);
    one("txtHistMax", f.txtHistMax);
    one("txtYH1", f.txtYH1);
    one("txtYL1", f.txtYL1);
    one("txtYH2", f.txtYH2);
    one("txtYL2", f.txtYL2);
    one("txtLineMin", f.txtLineMin);
    one("txtLineMax", f.txtLineMax);
    one("txtLthresh", f.txtLthresh);
    one("txtUThresh", f.txtUThresh);
    return boxes;
}

template <typename Form, typename Box>
std::vector<std::pair<std::string, Box*>> spatialBoxesOf(Form& f) {
    std::vector<std::pair<std::string, Box*>> boxes;
    for (int i = 0; i < 2; ++i) {
        auto at = [&](const char* name, auto& arr) {
            boxes.emplace_back(std::string(name) + "(" + std::to_string(i) + ")", &arr[i]);
        };
        at("txtMoranI", f.txtMoranI);
        at("txtMoranExpect", f.txtMoranExpect);
        at("txtMoranZ", f.txtMoranZ);
        at("txtMoranpValue", f.txtMoranpValue);
        at("txtVgmModel", f.txtVgmModel);
        at("txtVgmNugget", f.txtVgmNugget);
        at("txtVgmPsill", f.txtVgmPsill);
        at("txtVgmRange", f.txtVgmRange);
        at("txtEffN", f.txtEffN);
    }
    auto one = [&](const char* name, Box& box) { boxes.emplace_back(name, &box); };
    one("txtSpMeansTest", f.txtSpMeansTest);
    one("txtSpMeansdF", f.txtSpMeansdF);
    one("txtSpMeanspValue", f.txtSpMeanspValue);
    one("txtSpMediansTest", f.txtSpMediansTest);
    one("txtSpMediansdF", f.txtSpMediansdF);
    one("txtSpMedianspValue", f.txtSpMedianspValue);
    one("txtSpVarianceTest", f.txtSpVarianceTest);
    one("txtSpVariancedF1", f.txtSpVariancedF1);
    one("txtSpVariancedF2", f.txtSpVariancedF2);
    one("txtSpVariancepValue", f.txtSpVariancepValue);
    one("txtSpChiSqr", f.txtSpChiSqr);
    one("txtSpdFChi", f.txtSpdFChi);
    one("txtSpPChi", f.txtSpPChi);
    return boxes;
}

}  // namespace

std::vector<std::pair<std::string, TextBox*>> spatialResultBoxes(StatsForm& f) {
    return spatialBoxesOf<StatsForm, TextBox>(f);
}

std::vector<std::pair<std::string, const TextBox*>> spatialResultBoxes(const StatsForm& f) {
    return spatialBoxesOf<const StatsForm, const TextBox>(f);
}

std::vector<std::pair<std::string, const TextBox*>> cleaningResultBoxes(const StatsForm& f) {
    std::vector<std::pair<std::string, const TextBox*>> boxes;
    for (int i = 0; i < 2; ++i) {
        const std::string index = "(" + std::to_string(i) + ")";
        boxes.emplace_back("txtCleanRead" + index, &f.txtCleanRead[i]);
        boxes.emplace_back("txtCleanKept" + index, &f.txtCleanKept[i]);
        boxes.emplace_back("txtCleanDelay" + index, &f.txtCleanDelay[i]);
    }
    return boxes;
}

std::vector<std::pair<std::string, TextBox*>> resultBoxes(StatsForm& f) {
    return boxesOf<StatsForm, TextBox>(f);
}

std::vector<std::pair<std::string, const TextBox*>> resultBoxes(const StatsForm& f) {
    return boxesOf<const StatsForm, const TextBox>(f);
}

}  // namespace tarvel::stats_form
