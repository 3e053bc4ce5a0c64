// Draws samples/flat_part.png, the sample picture shipped beside the program:
// a dark plate with four holes and a slot, photographed on a light, unevenly
// lit background with mild sensor noise. Run once by hand:
//   g++ -O2 make_sample.cpp $(pkg-config --cflags --libs opencv4) -o /tmp/make_sample
//   /tmp/make_sample flat_part.png
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

int main(int argc, char **argv)
{
    const char *out = argc > 1 ? argv[1] : "flat_part.png";
    const int w = 800, h = 600;
    const double finalScale = 0.8; // drawn at 800x600, shipped at 640x480

    // Light background, brighter towards the upper left like a desk lamp.
    cv::Mat img(h, w, CV_32FC3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float shade = 225.f - 35.f * (0.6f * x / w + 0.4f * y / h);
            img.at<cv::Vec3f>(y, x) = cv::Vec3f(shade - 6.f, shade - 2.f, shade);
        }

    // Soft shadow of the plate, then the plate: a rounded, slightly rotated
    // outline with a chamfered corner.
    std::vector<cv::Point> plate = {{190, 150}, {600, 130}, {640, 170}, {655, 440},
                                    {230, 470}, {175, 430}};
    std::vector<cv::Point> shadow;
    for (const cv::Point &p : plate)
        shadow.push_back(p + cv::Point(9, 11));
    cv::Mat shadowMask = cv::Mat::zeros(h, w, CV_32F);
    cv::fillPoly(shadowMask, std::vector<std::vector<cv::Point>>{shadow}, 1.0, cv::LINE_AA);
    cv::GaussianBlur(shadowMask, shadowMask, cv::Size(31, 31), 9);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.at<cv::Vec3f>(y, x) *= 1.f - 0.35f * shadowMask.at<float>(y, x);

    cv::fillPoly(img, std::vector<std::vector<cv::Point>>{plate}, cv::Scalar(58, 60, 64), cv::LINE_AA);
    // A faint brushed sheen across the metal.
    cv::Mat sheen = cv::Mat::zeros(h, w, CV_32FC3);
    cv::line(sheen, {200, 420}, {620, 160}, cv::Scalar(22, 22, 22), 60, cv::LINE_AA);
    cv::GaussianBlur(sheen, sheen, cv::Size(61, 61), 25);
    cv::Mat plateMask = cv::Mat::zeros(h, w, CV_8U);
    cv::fillPoly(plateMask, std::vector<std::vector<cv::Point>>{plate}, 255);
    cv::add(img, sheen, img, plateMask);

    // Holes and a slot show the background through the plate.
    const cv::Scalar through(205, 209, 212);
    for (const cv::Point &c : {cv::Point(255, 205), cv::Point(575, 195), cv::Point(590, 395), cv::Point(270, 410)})
        cv::circle(img, c, 22, through, cv::FILLED, cv::LINE_AA);
    cv::circle(img, {415, 300}, 55, through, cv::FILLED, cv::LINE_AA);
    cv::line(img, {362, 424}, {478, 418}, through, 34, cv::LINE_AA);

    // Slight lens softness and sensor noise.
    cv::GaussianBlur(img, img, cv::Size(3, 3), 0.8);
    cv::resize(img, img, cv::Size(), finalScale, finalScale, cv::INTER_AREA);
    // Grey noise keeps the file small enough to ship.
    cv::Mat noise(img.size(), CV_32F);
    cv::randn(noise, 0.0, 2.5);
    cv::Mat noise3;
    cv::merge(std::vector<cv::Mat>{noise, noise, noise}, noise3);
    img += noise3;

    cv::Mat out8;
    img.convertTo(out8, CV_8UC3);
    return cv::imwrite(out, out8, {cv::IMWRITE_PNG_COMPRESSION, 9}) ? 0 : 1;
}
